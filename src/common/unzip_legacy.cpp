#include "unzip_legacy.h"
