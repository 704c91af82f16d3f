#pragma once
#include "com/teenpatti/control/DeskControl.h"
#include "com/teenpatti/control/DeskView.h"
