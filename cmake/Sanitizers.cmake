# AddressSanitizer + UndefinedBehaviorSanitizer; any UB report fails the run.
set(KIV_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${KIV_SAN_FLAGS})
add_link_options(-fsanitize=address,undefined)
