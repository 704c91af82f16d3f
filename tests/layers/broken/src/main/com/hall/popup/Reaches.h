#pragma once
#include "com/hall/main/HallScene.h"
