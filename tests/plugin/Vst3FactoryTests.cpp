// Loads the built module the way a VST3 host does (dlopen, ModuleEntry,
// GetPluginFactory) and reads the factory and class information, without
// JUCE, so that the class identifiers are checked byte by byte.
#include <pluginterfaces/base/ipluginbase.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstring>
#include <map>
#include <string>

namespace
{
using Steinberg::IPluginFactory;
using Steinberg::IPluginFactory2;

// A class identifier: four 32-bit words, each written big-endian.
std::array<unsigned char, 16> classId (std::uint32_t a, std::uint32_t b, const char* manufacturer, const char* plugin)
{
    // Packs four characters with the first in the top byte, as a four-character code.
    auto word = [] (const char* code)
    {
        return (std::uint32_t) ((unsigned char) code[0] << 24 | (unsigned char) code[1] << 16
                                | (unsigned char) code[2] << 8 | (unsigned char) code[3]);
    };

    std::array<unsigned char, 16> id {};
    const std::uint32_t words[] = { a, b, word (manufacturer), word (plugin) };

    // Each word is written most significant byte first, so 0x11223344 becomes bytes 11 22 33 44 in
    // the identifier.
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 4; ++i)
            id[(size_t) (w * 4 + i)] = (unsigned char) (words[w] >> (24 - 8 * i));

    return id;
}

class Module
{
public:
    Module()
    {
        // RTLD_NOW makes any unresolved symbol fail the load here, and RTLD_LOCAL keeps the
        // module's symbols out of the test's global namespace. If the load fails, every pointer
        // stays null.
        handle = dlopen (CORVALUME_VST3_BINARY, RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
            return;

        entry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry"));
        exit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit"));
        getFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (handle, "GetPluginFactory"));

        // entered records whether ModuleEntry succeeded, so that ModuleExit is called only after a
        // successful entry.
        if (entry != nullptr)
            entered = entry (handle);
    }

    ~Module()
    {
        // The factory is released before ModuleExit and before dlclose, because its code lives in
        // the module and must still be mapped when it runs.
        if (factory != nullptr)
            factory->release();

        if (entered && exit != nullptr)
            exit();

        if (handle != nullptr)
            dlclose (handle);
    }

    Module (const Module&) = delete;
    Module& operator= (const Module&) = delete;

    IPluginFactory* getPluginFactory()
    {
        // The factory is fetched once and cached, and the destructor releases that single
        // reference.
        if (factory == nullptr && getFactory != nullptr)
            factory = getFactory();

        return factory;
    }

    void* handle = nullptr;
    bool (*entry) (void*) = nullptr;
    bool (*exit)() = nullptr;
    IPluginFactory* (*getFactory)() = nullptr;
    IPluginFactory* factory = nullptr;
    bool entered = false;
};

TEST (Vst3Module, ExportsOnlyTheEntryPoints)
{
    Module module;
    // dlerror gives the loader's reason when the module could not be opened.
    ASSERT_NE (module.handle, nullptr) << dlerror();
    EXPECT_NE (module.getFactory, nullptr);
    EXPECT_NE (module.entry, nullptr);
    EXPECT_NE (module.exit, nullptr);
    EXPECT_TRUE (module.entered);

    // Our code and the framework inside stay private to the module.
    EXPECT_EQ (dlsym (module.handle, "_Z18createPluginFilterv"), nullptr);
    EXPECT_EQ (dlsym (module.handle, "_ZN4juce6StringC1EPKc"), nullptr);
}

TEST (Vst3Module, FactoryAndClasses)
{
    Module module;
    ASSERT_NE (module.handle, nullptr) << dlerror();
    auto* factory = module.getPluginFactory();
    ASSERT_NE (factory, nullptr);

    Steinberg::PFactoryInfo info {};
    ASSERT_EQ (factory->getFactoryInfo (&info), Steinberg::kResultOk);
    EXPECT_STREQ (info.vendor, "Pellowick");
    EXPECT_STREQ (info.url, "https://www.example.com");
    EXPECT_STREQ (info.email, "");

    // A successful queryInterface adds a reference of its own, which is released at the end of the
    // test.
    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (factory->queryInterface (Steinberg::IPluginFactory2_iid, reinterpret_cast<void**> (&factory2)),
               Steinberg::kResultOk);
    ASSERT_NE (factory2, nullptr);

    const std::map<std::string, std::array<unsigned char, 16>> expectedIds = {
        { "Audio Module Class", classId (0xABCDEF01, 0x9182FAEB, "Pwka", "Pwcv") },
        { "Component Controller Class", classId (0xABCDEF01, 0x1234ABCD, "Pwka", "Pwcv") },
        { "Plugin Compatibility Class", classId (0xABCDEF01, 0xC0DEF00D, "Pwka", "Pwcv") },
    };

    // The framework in use registers the first two; a newer one adds the
    // compatibility class and reports SDK 3.7.8 instead of 3.7.2.
    std::map<std::string, int> seen;
    const int classes = factory->countClasses();
    EXPECT_GE (classes, 2);
    EXPECT_LE (classes, 3);

    for (int i = 0; i < classes; ++i)
    {
        Steinberg::PClassInfo2 c;
        ASSERT_EQ (factory2->getClassInfo2 (i, &c), Steinberg::kResultOk);
        SCOPED_TRACE (c.category);
        // Counting by category catches a category that is registered twice.
        ++seen[c.category];

        const auto id = expectedIds.find (c.category);
        // Any category outside the three expected ones fails the test here, before its identifier
        // is compared.
        ASSERT_NE (id, expectedIds.end());
        EXPECT_EQ (std::memcmp (c.cid, id->second.data(), 16), 0);
        EXPECT_STREQ (c.name, "Corvalume");
        EXPECT_STREQ (c.vendor, "Pellowick");
        EXPECT_STREQ (c.version, "0.4.1");
        EXPECT_TRUE (std::strcmp (c.sdkVersion, "VST 3.7.2") == 0 || std::strcmp (c.sdkVersion, "VST 3.7.8") == 0)
            << c.sdkVersion;

        // Only the audio and controller classes are required to carry the subcategories.
        if (std::strcmp (c.category, "Plugin Compatibility Class") != 0)
            EXPECT_STREQ (c.subCategories, "Fx|Analyzer|EQ");
    }

    // The compatibility class is optional, so only the two required classes must each appear
    // exactly once.
    EXPECT_EQ (seen["Audio Module Class"], 1);
    EXPECT_EQ (seen["Component Controller Class"], 1);
    factory2->release();
}
} // namespace
