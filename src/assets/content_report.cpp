// One diagnostic line per bad content entry; see content_report.h.
#include "assets/content_report.h"

#include <iostream>
#include <utility>

#include "assets/assets_state.h"

namespace {
ContentReport*& innermost() { return assets_state::innermostReport; }
}  // namespace

// Each report links to the one open before it through `outer`, forming a stack of open reports.
// Reports must close in the reverse of the order they open, as scoped locals do.
ContentReport::ContentReport(std::string subject_)
    : subject(std::move(subject_)), outer(innermost()) {
    innermost() = this;
}

ContentReport::ContentReport(std::string subject_, Standalone) : ContentReport(std::move(subject_)) {
    standalone = true;
}

ContentReport::~ContentReport() {
    // The innermost pointer is restored before anything is printed, so a note made after this
    // report closes goes to the outer report.
    innermost() = outer;
    if (problems.empty()) return;
    if (outer && !standalone) {
        // All problems fold into one outer problem. For example, subject "\"velocity\"" with
        // problems a and b adds "\"velocity\" (a, b)".
        outer->problems.push_back(subject + " (" + joined(", ") + ")");
    } else {
        std::cerr << subject << ": " << joined("; ") << std::endl;
    }
}

void ContentReport::note(const std::string& problem) {
    if (ContentReport* report = innermost()) {
        report->problems.push_back(problem);
    } else {
        std::cerr << problem << std::endl;
    }
}

std::string ContentReport::joined(const char* separator) const {
    std::string text;
    for (const std::string& p : problems) {
        if (!text.empty()) text += separator;
        text += p;
    }
    return text;
}
