/*
 * The object registers itself: its constructor hands `this` to the slot and its destructor
 * withdraws it, and nothing here constructs one.
 */
#include "NetworkManagerStatics.h"

namespace {
SingletonSlot<NetworkManagerStatics> s_slot;
}

NetworkManagerStatics::NetworkManagerStatics() { s_slot.adopt(this); }

NetworkManagerStatics::~NetworkManagerStatics() { s_slot.forget(this); }

NetworkManagerStatics* NetworkManagerStatics::existingInstance() { return s_slot.existing(); }

void NetworkManagerStatics::deleteInstance() { s_slot.destroy(); }
