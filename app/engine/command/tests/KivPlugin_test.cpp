// The plug-in build: a library made by kiv_add_plugin loads as the program loads its commands and
// starts afresh at every load.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using CallFunction = int (*)(const char*);

// A loaded library, freed with the object unless Close already did.
class Library {
public:
    explicit Library(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library() { Close(); }

    bool IsLoaded() const { return handle_ != nullptr; }
    CallFunction Call() const {
        return reinterpret_cast<CallFunction>(dlsym(handle_, "TestPluginCall"));
    }
    int Close() {
        int result = handle_ ? dlclose(handle_) : 0;
        handle_ = nullptr;
        return result;
    }

private:
    void* handle_;
};

TEST(KivPlugin, IsABareSharedObjectThatResolvesAgainstTheLibraries) {
    EXPECT_EQ(std::filesystem::path(KIV_TEST_PLUGIN).filename(), "TestPlugin.so");
    // RTLD_NOW: every name the plug-in uses from tavBase and tavKivCore must bind at load.
    Library plugin(KIV_TEST_PLUGIN);
    ASSERT_TRUE(plugin.IsLoaded()) << dlerror();
    CallFunction call = plugin.Call();
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call(" E_Line.so "), 1);
    EXPECT_EQ(call("../E_Line.so"), -2);
}

TEST(KivPlugin, StartsWithFreshStaticStateAtEveryLoad) {
    {
        Library plugin(KIV_TEST_PLUGIN);
        ASSERT_TRUE(plugin.IsLoaded()) << dlerror();
        plugin.Call()("E_Line.so");
        EXPECT_EQ(plugin.Call()("E_Line.so"), 2);
        ASSERT_EQ(plugin.Close(), 0);
    }
    // A unique symbol would have kept the library mapped after dlclose.
    void* kept = dlopen(KIV_TEST_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(kept, nullptr);
    if (kept) dlclose(kept);

    Library again(KIV_TEST_PLUGIN);
    ASSERT_TRUE(again.IsLoaded()) << dlerror();
    EXPECT_EQ(again.Call()("E_Line.so"), 1);
}

}  // namespace
