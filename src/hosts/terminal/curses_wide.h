// The wide-character curses interface (cchar_t, add_wch), whichever way the system's header is set up.
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

// curses defines these as macros; they would clash with names of our own.
#undef timeout
#undef erase
#undef clear
#undef refresh
#undef move
