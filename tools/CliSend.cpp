/*
 * Reports failures on stderr and, in JSON mode, also as a JSON object on stdout. It also runs the
 * send command: the address and command go to SendCMDEx with the remaining arguments joined into
 * one parameter string. Library failures exit with 1 and Error exceptions exit with 2.
 */
#include <iostream>

#include "CliCommands.h"
#include "CliOutput.h"

namespace kinvora::cli {

std::string failureText(int32_t code, const Kinvora* lib) {
    // A read-back answers -4 whatever went wrong; the line knows better.
    if (code == -4 && lib && lib->LastTransactionResult() < 0) return resultText(lib->LastTransactionResult());
    // Any other code, or a -4 when lib is null or the line recorded no negative result, is
    // described by its own value.
    return resultText(code);
}

int reportResult(int32_t code, const Kinvora* lib) {
    std::cerr << "error n. " << code << ": " << failureText(code, lib) << '\n';
    return 1;
}

int reportError(const Error& e) {
    std::cerr << "error " << e.number() << " (" << e.source() << "): " << e.description() << '\n';
    if (jsonOutput())
        std::cout << JsonObject()
                         .null("result")
                         .integer("errorNumber", e.number())
                         .text("errorSource", e.source())
                         .text("error", e.description())
                         .str()
                  << '\n';
    return 2;
}

int cmdSend(Kinvora& lib, const Args& args) {
    // Address and command are both required; with fewer than two arguments nothing reaches the
    // library.
    if (args.size() < 2) return usageError("send needs an address and a command: send ADDR CMD [PARAMS...]");
    std::string params;
    // A space goes only before each parameter after the first. Example: arguments A X 100 5 give
    // params "100 5", and A X alone gives an empty string.
    for (std::size_t i = 2; i < args.size(); ++i) params += (i > 2 ? " " : "") + args[i];
    std::string answer;
    const int32_t code = lib.SendCMDEx(args[0], args[1], params, answer, true, true, 3.0f);
    if (jsonOutput()) {
        JsonObject reply;
        reply.integer("result", code);
        // The answer goes into JSON only on success; on failure the same text that reportResult
        // prints is used.
        if (code == 0) reply.text("answer", answer);
        else reply.text("error", failureText(code, &lib));
        std::cout << reply.str() << '\n';
    }
    // In JSON mode the reply above has already been printed, but a failure still writes its stderr
    // line and exits with 1.
    if (code != 0) return reportResult(code, &lib);
    if (!jsonOutput()) std::cout << answer << '\n';
    return 0;
}

}  // namespace kinvora::cli
