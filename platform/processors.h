// How many processors this program may run on.
#pragma once

// The processors the calling thread may run on (its affinity, as taskset or
// a container limits it), at least 1; where no affinity can be read, the
// machine's cores.
int UsableProcessors();
