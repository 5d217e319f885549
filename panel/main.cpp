// Kinvora: the test panel for KRO, VAKT, RUNA and DOMA boards.
#include "SubMain.h"

int main(int argc, char** argv) { return Main(argc, argv); }
