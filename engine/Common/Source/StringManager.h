// StringManager: every loaded string table, newest first; look-ups ask them
// in that order, so a table loaded later overrides the texts of earlier ones.
// Lives for the whole process. Main thread only.
#pragma once

#include "KivList.h"
#include "KivWString.h"
#include "SingletonSlot.h"

class StringResource;

class StringManager {
 public:
  // Created (empty) on first call.
  static StringManager* getInstance();

  // Puts table first; null logs "StringManager: trying to add NULL
  // StringResource".
  void add(StringResource* table);
  // Takes table out; one not held logs "StringManager: Failed To remove
  // StringResource".
  void remove(StringResource* table);
  // The newest table's text for id, with each backslash-n pair turned into a
  // line feed: true. No table has it: out = "NULL", false.
  bool lookup(const KivWString& id, KivWString& out) const;

  unsigned getTableCount() const { return m_tables.count(); }

 private:
  friend class SingletonSlot<StringManager>;
  StringManager() = default;
  KivList<StringResource*> m_tables;
};
