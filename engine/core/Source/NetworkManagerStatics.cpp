#include "NetworkManagerStatics.h"

namespace {
NetworkManagerStatics* s_pInstance = nullptr;
}

NetworkManagerStatics::NetworkManagerStatics() {
  if (!s_pInstance) s_pInstance = this;
}

NetworkManagerStatics::~NetworkManagerStatics() {
  if (s_pInstance == this) s_pInstance = nullptr;
}

uint32_t NetworkManagerStatics::getClassID() const { return classNameHash("NetworkManagerStatics"); }

NetworkManagerStatics* NetworkManagerStatics::instance() { return s_pInstance; }

void NetworkManagerStatics::deleteInstance() {
  NetworkManagerStatics* statics = s_pInstance;
  s_pInstance = nullptr;
  delete statics;
}
