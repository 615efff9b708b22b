// Where the programs' variables live. Large buffers that most runs leave
// untouched go after every other variable, so that the few pages a waiting
// program touches hold only small ones: its private memory is what each level
// of a chain costs. In the programs a chain starts, the small ones lie on the
// data's last page and the next, followed by the script's text (layout.ld).
#pragma once

#define VELTRAX_COLD_STORAGE [[gnu::section(".lbss.veltrax")]]
// The script's text, whose first bytes share a page with the small variables.
#define VELTRAX_SCRIPT_STORAGE [[gnu::section(".lbss.veltrax.script")]]
