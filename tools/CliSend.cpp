#include <iostream>

#include "CliCommands.h"

namespace kinvora::cli {

int reportResult(int32_t code) {
    std::cerr << "error n. " << code << '\n';
    return 1;
}

int reportError(const Error& e) {
    std::cerr << "error " << e.number() << " (" << e.source() << "): " << e.description() << '\n';
    return 2;
}

int cmdSend(Kinvora& lib, const Args& args) {
    if (args.size() < 2) {
        std::cerr << "usage: kinvora-cli send ADDR CMD [PARAMS...]\n";
        return 2;
    }
    std::string params;
    for (std::size_t i = 2; i < args.size(); ++i) params += (i > 2 ? " " : "") + args[i];
    std::string answer;
    const int32_t code = lib.SendCMDEx(args[0], args[1], params, answer, true, true, 3.0f);
    if (code != 0) return reportResult(code);
    std::cout << answer << '\n';
    return 0;
}

}  // namespace kinvora::cli
