// The dialogs' fonts for the whole test run, installed before the first test and taken down after
// the last (never by a static destructor: the font engine must go before the process ends).
#include <gtest/gtest.h>

#include <memory>

#include "platform/sdl_text.h"

namespace {

class Fonts : public ::testing::Environment {
public:
    void SetUp() override {
        engine_ = plat::makeTtfText();
        plat::setTextEngine(engine_.get());
    }
    void TearDown() override {
        plat::setTextEngine(nullptr);
        engine_.reset();
    }

private:
    std::unique_ptr<plat::TextEngine> engine_;
};

[[maybe_unused]] ::testing::Environment* const g_fonts = ::testing::AddGlobalTestEnvironment(new Fonts);

}  // namespace
