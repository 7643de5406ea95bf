#include "VokTBXScriptItem.h"
