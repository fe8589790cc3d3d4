#pragma once
// <windows.h> as this front end includes it: one place for the settings every file needs.
#include <windows.h>
