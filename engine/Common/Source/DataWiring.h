// The data layer's part of the start-up wiring: the file layer's roots and
// the state stack's resource-level sink, both answered by the resource
// manager while it exists. The shell's start-up wiring calls it after the
// platform's and before audio's and graphics'; tests of the data layer call
// the same function. Calling it again installs the same seams. Main thread.
#pragma once

void wireData();
