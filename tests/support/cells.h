// A screen's cells as the tests write them into a dump and read them back
// from one, in code page 437; and the screen of every code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "tests/support/program_run.h"

namespace vxtest {

using CellRow = std::vector<screen::Cell>;  // 80 cells

// The code-page-437 bytes of UTF-8 text made of that code page's characters;
// "?" for any other.
std::vector<uint8_t> Cp437Bytes(const std::string& utf8);
// Row `row` (from 1) of a dump as cells.
CellRow CellsOf(const Screen& screen, int row);
// A screen dump of `rows` (25 of 80 cells), as the programs write it.
std::string DumpOf(const std::vector<CellRow>& rows, bool bright, int cursor_column = 1, int cursor_row = 1);
// Every code against every attribute: bytes and attributes run through all
// 256 values, against each other, so that each code meets many colours.
std::vector<CellRow> EveryCodeScreen();

}  // namespace vxtest
