#include "VokPictureContainer.h"
