#include "Platform/Accessibility/BrowserURLReader.hpp"

namespace quorvel {

std::string describe(PageAddressProblem problem)
{
    switch (problem) {
    case PageAddressProblem::requestFailed:
        return "a request to the browser failed or took longer than its limit";
    case PageAddressProblem::timeUp:
        return "its window's tree took longer to read than the time for it";
    case PageAddressProblem::tooLarge:
        return "its window's tree has more than 500 elements or 12 levels";
    case PageAddressProblem::hiddenTree:
        return "the browser left elements of its page tree out, as a Chromium-family browser does until an "
               "assistive technology asks for its tree";
    case PageAddressProblem::noPage:
        return "its window shows no web page";
    case PageAddressProblem::noAddress:
        return "its page has no address";
    }
    return "its page address cannot be read";
}

} // namespace quorvel
