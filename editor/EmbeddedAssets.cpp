/*
 * Each call builds a fresh object from data compiled into the binary: a typeface from the embedded
 * font bytes, or the background image decoded from the embedded PNG, so repeated calls repeat the
 * work.
 */
#include "EmbeddedAssets.h"

#include "EditorAssetData.h"

namespace EmbeddedAssets
{
juce::Typeface::Ptr makeRegularTypeface()
{
    return juce::Typeface::createSystemTypefaceFor (BinaryData::OpenSansRegular_ttf,
                                                    (size_t) BinaryData::OpenSansRegular_ttfSize);
}

juce::Typeface::Ptr makeSemiBoldTypeface()
{
    return juce::Typeface::createSystemTypefaceFor (BinaryData::OpenSansSemiBold_ttf,
                                                    (size_t) BinaryData::OpenSansSemiBold_ttfSize);
}

juce::Image decodeBackground()
{
    return juce::ImageFileFormat::loadFrom (BinaryData::bg100_png, (size_t) BinaryData::bg100_pngSize);
}
} // namespace EmbeddedAssets
