// The UI classes a UI file can name in the "class" attribute of a layer or
// actor element, each registered with the FactoryManager under the class
// identifier hash of its name. The graphics registrations run these once at
// start-up and shut-down (the UI wiring installs them there). Main thread
// only.
#pragma once

// For each row of the class table, in order: a ClassFactoryInstance of the
// class under the hash of its name (a factory that cannot be allocated is
// skipped; an identifier already registered is refused by the factory
// manager).
void registerUIClasses();
// Removes each row's factory again, in the same order.
void unregisterUIClasses();
// Whether the class table has a row of that name (what a UI file may name).
bool isUIClassName(const char* name);
