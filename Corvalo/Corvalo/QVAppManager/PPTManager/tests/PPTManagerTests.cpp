#include "Corvalo/QVAppManager/PPTManager/PPTManager.h"
