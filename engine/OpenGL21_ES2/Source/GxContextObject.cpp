#include "GxContextObject.h"

#include "GLName.h"

namespace {

struct KindList {
  GxContextObject* first = nullptr;
  GxContextObject* last = nullptr;
  uint32_t count = 0;
};

KindList g_kinds[GxContextObject::KIND_COUNT];
// The walk in progress (0: none) and the object it visits next, moved on when
// that object is destroyed under it.
uint32_t g_walk = 0;
uint32_t g_walks = 0;
GxContextObject* g_cursor = nullptr;

}  // namespace

GxContextObject::GxContextObject(Kind kind) : m_kind(kind), m_builtIn(g_walk) {
  KindList& list = g_kinds[m_kind];
  m_pPrev = list.last;
  if (list.last)
    list.last->m_pNext = this;
  else
    list.first = this;
  list.last = this;
  ++list.count;
}

GxContextObject::~GxContextObject() {
  if (g_cursor == this) g_cursor = m_pNext;
  KindList& list = g_kinds[m_kind];
  if (m_pPrev)
    m_pPrev->m_pNext = m_pNext;
  else
    list.first = m_pNext;
  if (m_pNext)
    m_pNext->m_pPrev = m_pPrev;
  else
    list.last = m_pPrev;
  --list.count;
}

GxContextObject* GxContextObject::firstOfKind(Kind kind) { return g_kinds[kind].first; }
GxContextObject* GxContextObject::lastOfKind(Kind kind) { return g_kinds[kind].last; }
uint32_t GxContextObject::countOfKind(Kind kind) { return g_kinds[kind].count; }

void GxContextObject::rebuildAll() {
  // A rebuild that starts another (through an object's rebuild) would visit
  // the same objects twice in one context.
  if (g_walk) return;
  markGLContextLost();
  g_walk = ++g_walks;
  for (KindList& list : g_kinds) {
    g_cursor = list.first;
    while (g_cursor) {
      GxContextObject* object = g_cursor;
      g_cursor = object->m_pNext;
      // Registered after the walk began: made in the new context.
      if (object->m_builtIn == g_walk) continue;
      object->m_builtIn = g_walk;
      object->rebuildContextObject();
    }
  }
  g_cursor = nullptr;
  g_walk = 0;
}
