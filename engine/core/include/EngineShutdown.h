// The engine's shut-down sequence, run when the application object is
// destroyed. Main thread only.
//
// shutdownEngine(), in this order:
//   1. the state manager leaves the task list (deleted with its states unless
//      held elsewhere);
//   2. the graphics manager (Kernel::lastTask) and 3. the console manager
//      are held;
//   4. the event manager is deleted: every task is released in list order;
//   5. the console manager, then the graphics manager, are released: the
//      graphics manager is the last manager deleted;
//   6. the resource side's statics hook, then the input managers' hook;
//   7. the kernel, then the message manager, are deleted.
#pragma once

using ShutdownHook = void (*)();

// Step 6, supplied by the resource side: deletes the XML root-tag and
// file-layer statics and removes the XmlResource and StringResource
// factories. Null: nothing. Returns the previous hook.
ShutdownHook setResourceStaticsShutdownHook(ShutdownHook hook);
// Step 6, after the resource statics, supplied by the input side: forgets the
// pointer and keyboard manager singletons (StylusManager::releaseInstance,
// KeyboardManager::releaseInstance) that the task list already deleted.
// Null: nothing. Returns the previous hook.
ShutdownHook setInputManagersShutdownHook(ShutdownHook hook);

void shutdownEngine();
