#pragma once
// The window helpers of the tests are the screen fixture's now.
#include "Screen.h"
