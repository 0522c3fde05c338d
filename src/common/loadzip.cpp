#include "loadzip.h"
