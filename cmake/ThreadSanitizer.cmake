# ThreadSanitizer: the programs whose tests start threads (see the list in
# tests/CMakeLists.txt). Any report fails the run.
set(KIV_TSAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
add_compile_options(${KIV_TSAN_FLAGS})
add_link_options(-fsanitize=thread)
