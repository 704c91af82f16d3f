#pragma once
#include "com/teenpatti/TableSounds.h"
