// Readers of the animation settings and "AnimEvent" children that sprite
// resources, key-frame animation libraries and UI actors share. Damaged data
// is logged and skipped; null arguments are programming errors (assertions).
// Main thread only.
#pragma once
#include "KivWString.h"

class GxAnim;
class GxAnimEvent;
class TiXmlElement;

// Applies the animation attributes of element to anim, in this order:
// "repeat" ("inf" is GxAnim::kForever, else a number), "minFrame", "maxFrame",
// "updateRate", "paused", "reversed", "discrete" (each flag on only for exactly
// "true"), "start" ("random" is setRandomFrame, else setFrame of the number),
// then the "AnimEvent" children (parseGxAnimEvents), then "blendMode"
// ("always", "never", "from", "to"; another word leaves the mode). Missing
// attributes leave the settings. Numbers are read by stringToFloat.
// Null arguments assert "ERROR: NULL GxAnim passed to parseGxAnimAttribs" or
// "ERROR: NULL TiXmlElement passed to parseGxAnimAttribs" and do nothing.
void parseGxAnimAttribs(GxAnim* anim, TiXmlElement* element);

// Adds the "AnimEvent" children of element to anim's events
// (parseAnimEventElements with GxAnim::addAnimEvent). Null arguments do
// nothing.
void parseGxAnimEvents(GxAnim* anim, TiXmlElement* element);

// Where parseAnimEventElements puts an event: true when the target took it
// (and now owns it), false when the id is already present there (the reader
// then deletes the event and the first one stays).
using AnimEventInserter = bool (*)(void* target, const KivWString& id, GxAnimEvent* event);

// Reads every "AnimEvent" child of element in document order: attributes
// "id", "type" (the type flags of GxAnimEvent::typeFromText, looking into
// "params"), "frames" and "params"; the event gets the id, type name, frames
// and params (absent attributes are empty texts) and is handed to
// insert(target, id, event). An element without an id (or with an empty one)
// logs "ERROR: Please add a unique ID for now..." and is skipped. A null
// element or inserter does nothing. The UI actors' reader is built on this.
void parseAnimEventElements(TiXmlElement* element, AnimEventInserter insert, void* target);
