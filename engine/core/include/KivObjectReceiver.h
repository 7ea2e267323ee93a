// The objects the message manager keeps by identifier. Nothing registers one.
#pragma once

#include "KivObject.h"

class KivObjectReceiver : public KivObject {};
