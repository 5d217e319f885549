/*
 * Prints the installed library's name and version; exits 1 if a port reports open.
 */
#include <iostream>

#include "kinvora/Kinvora.h"

int main() {
    kinvora::Kinvora lib;
    std::cout << lib.Info_GetLibName() << ' ' << lib.Info_GetVersion() << '\n';
    return lib.COMPortOpen() ? 1 : 0;
}
