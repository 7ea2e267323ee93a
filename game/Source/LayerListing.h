// The game states' way of putting UI layers into the graphics manager's
// lists, taking them out and keeping them drawn without input. Main thread only; without a graphics manager
// both do nothing.
#pragma once

class UILayer;
struct UILayerPtr;

// Listed once: a layer already in the graphics manager's lists stays where
// it is.
void listLayerOnce(UILayer* layer);
// The record's layer leaves the graphics manager's lists (null or not
// loaded: nothing).
void unlistLayer(UILayerPtr* record);
// No input, still drawn (a layer draws while visible or active). Null:
// nothing.
void dimLayer(UILayer* layer);
