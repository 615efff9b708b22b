// Finding the installed player: a setting, the installed copy beside the
// program, or the build tree's npm packages.
#pragma once

#include <string>

#include "web/page.h"

namespace web {

// False with `error` saying where it looked and what to do about it.
bool FindPlayer(PlayerBundle& player, std::string& error);

}  // namespace web
