// The names the UI code compares attribute names, commands and events
// against: KivWString values built once, on first use, from ASCII texts.
// Main thread only.
#pragma once
#include "KivWString.h"

// X(member, "text") for every name; grouped as the UI vocabulary is.
#define KIV_UI_NAMES(X)                                                                                     \
  /* attributes of every UI object and actor */                                                             \
  X(id, "id")                                                                                               \
  X(style, "style") X(eventHandlers, "eventHandlers") X(className, "class") X(position, "position")         \
      X(translate, "translate") X(scale, "scale") X(rotate, "rotate") X(skew, "skew") X(color, "color")     \
          X(rotateCenter, "rotateCenter") X(border, "border") X(visible, "visible") X(enabled, "enabled")   \
              X(focusable, "focusable") X(initAnim, "initAnim") X(blend, "blend")                           \
                  X(colorBlend, "colorBlend") X(parentAnchor, "parentAnchor")                               \
                      X(anchorOffset, "anchorOffset")                                                       \
                          X(localAnchor, "localAnchor") /* text actors and text fields */                   \
      X(text, "text") X(textFont, "textFont") X(textColor, "textColor") X(textFlags, "textFlags")           \
          X(textVisible, "textVisible") X(textOffset, "textOffset") X(textLayout, "textLayout")             \
              X(textLineLength, "textLineLength") X(textLineSpacing, "textLineSpacing")                     \
                  X(textCharSpacing, "textCharSpacing") /* buttons */                                       \
      X(spriteResource, "spriteResource") X(spriteAnim, "spriteAnim") X(spriteAnimFrame, "spriteAnimFrame") \
          X(spriteVisible, "spriteVisible") X(spriteRepeat, "spriteRepeat") X(pauseAnim, "pauseAnim")       \
              X(grid9, "grid9") X(grid9Size, "grid9Size") X(pixelLevelDetection, "pixelLevelDetection")     \
                  X(borderPadding, "borderPadding") X(pointPadding, "pointPadding") /* text fields */       \
      X(lineWidth, "lineWidth") X(length, "length") X(textChanged, "textChanged")                           \
          X(textCleared, "textCleared") /* the nine-grid style's attributes */                              \
      X(left, "left") X(right, "right") X(width, "width") X(height, "height") /* effect and movie actors */ \
      X(resource, "resource") X(texture, "texture") X(rows, "rows") X(cols, "cols")                         \
          X(fps, "fps") /* parallax planes */                                                               \
      X(size, "size") X(primary, "primary") X(reversed, "reversed")                                         \
          X(shear, "shear") /* commands and their params */                                                 \
      X(setLayer, "setLayer") X(sendEvent, "sendEvent") X(setStyle, "setStyle") X(focus, "focus")           \
          X(next, "next") X(prev, "prev") X(playAnim, "playAnim") X(restart, "restart") X(action, "action") \
              X(playSound, "playSound") /* events */                                                        \
      X(buttonPress, "buttonPress") X(buttonRelease, "buttonRelease") X(buttonCodePress, "buttonCodePress") \
          X(stylusDown, "stylusDown") X(stylusDrag, "stylusDrag") X(stylusUp, "stylusUp")                   \
              X(stylusTap, "stylusTap") X(focused, "focused") X(defocused, "defocused")                     \
                  X(activated, "activated") /* the animation event type the layers turn into UI events */   \
      X(event, "event")                     /* no target, no name */                                        \
      X(empty, "") /* declared beside the others (top, bottom: also nine-grid style names) */               \
      X(loadAll, "loadAll") X(sprite, "sprite") X(bg, "bg") X(top, "top") X(bottom, "bottom")               \
          X(init, "init") X(bgAlpha, "bgAlpha") X(textOutline, "textOutline")                               \
              X(textOutlineFont, "textOutlineFont") X(textOutlineColor, "textOutlineColor")                 \
                  X(disabled, "disabled") /* the on-screen keyboard */                                      \
      X(kbText, "KBText") X(maxLength, "maxLength") X(backspace, "backspace") X(capslock, "capslock")       \
          X(shift, "shift") X(special, "special") X(toggle, "toggle") X(untoggle, "untoggle")

struct UINames {
#define KIV_UI_NAME_MEMBER(member, text) KivWString member{text};
  KIV_UI_NAMES(KIV_UI_NAME_MEMBER)
#undef KIV_UI_NAME_MEMBER

  // The one table, built on the first call and kept for the process.
  static const UINames& get();
};
