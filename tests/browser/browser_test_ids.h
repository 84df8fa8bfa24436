// The browser's control ids, as the tests address them.
#pragma once

#include <windows.h>

#include "resources/browser_ids.h"
