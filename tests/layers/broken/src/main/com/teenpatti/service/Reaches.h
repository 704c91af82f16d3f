#pragma once
#include "com/teenpatti/control/DeskControl.h"
