// Where large buffers live. Those most runs leave untouched go after every
// other variable, so that the few pages a waiting program touches hold only
// small ones: its private memory is what each level of a chain costs.
#pragma once

#define VELTRAX_COLD_STORAGE [[gnu::section(".lbss.veltrax")]]
