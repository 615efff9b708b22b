// The interpreter's own screens: the information screen and the closing screen.
#pragma once

namespace interpreter {

// Holds the fixed texts of two screens that the start-up writes out. The information lines are
// written one below the other from where the cursor stands, after an empty reply to the file name
// prompt; the closing lines carry their own rows and go through CenterText. Both arrays are walked
// whole, so a line can be added or dropped without changing a count.
inline constexpr const char* kInformationScreen[] = {
    "Veltrax Command Script Interpreter - by the Veltrax project",
    "---------------------------------------------------------------",
    "",
    "Program Information: ",
    "",
    "Name:     Veltrax Command Script Programming Language",
    "Version:  7.01 Beta",
    "Release:  3.16.1994",
    "Revision: 701.01 Beta",
    "Author:   the Veltrax project",
    "Tool:     C++ for Linux terminals",
    "Support:  see the Veltrax documentation (man veltrax)",
    "E-Mail:   see the Veltrax documentation",
    "",
    "Alpha Testers: ",
    "  listed in the Veltrax project's documentation",
    "",
    "Support by post:                    Support bulletin board:",
    "  the Veltrax project                 the Veltrax project's documentation",
    "  see README.md                       see man veltrax",
    "  (no postal address is kept)         (no telephone number is kept)",
};

struct CentredLine {
  // Counted from 1, as the console's cursor rows are.
  unsigned char row;
  const char* text;
};

// Rows 11 to 15 leave ten rows free above and ten below in the 25-row window.
inline constexpr CentredLine kClosingScreen[] = {
    {11, "Veltrax Command Script Language  (c) the Veltrax project"},
    {12, "All rights reserved by the Veltrax project"},
    {13, "Support: see the Veltrax documentation"},
    {14, "Updates: see the Veltrax project's documentation"},
    {15, "Version 7.0 beta Release 3/94"},
};

}  // namespace interpreter
