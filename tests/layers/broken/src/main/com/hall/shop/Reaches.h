#pragma once
#include "com/hall/control/HallHooks.h"
#include "com/hall/control/HallMainControl.h"
