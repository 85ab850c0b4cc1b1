// The host editor's image file (".TolvImg.dat", a job's "input.dat") as the application reads it: the
// photo, the host alpha and the header record, in and out of a plug-in job.

#include "FuzzSupport.h"

#include "app/host/HostExchangeFile.h"
#include "app/host/HostPixelLayout.h"
#include "support/DamagedPayloads.h"

VELIMORA_FUZZ_SEEDS (host_exchange)
{
    FuzzSupport::Seeds seeds;
    for (auto& c : DamagedPayloads::hostImages())
        seeds.push_back (std::move (c.bytes));
    return seeds;
}

VELIMORA_FUZZ_TARGET (host_exchange)
{
    const auto& path = JobFixtures::scratchFileWith (data, size);
    const bool inPluginJob = size > 0 && (data[size - 1] & 1) != 0;
    HostExchangeFile::Image image;
    if (HostExchangeFile::read (path, inPluginJob, image) != HostExchangeFile::Outcome::read)
        return 0;
    const auto& record = image.record;
    FuzzSupport::require (image.photo && image.photo->getWidth() == record.width() && image.photo->getHeight() == record.height(),
                          "the photo has the host's size");
    FuzzSupport::require (! image.hostAlpha || (image.hostAlpha->getWidth() == record.width() && image.hostAlpha->getHeight() == record.height()),
                          "the host alpha has the host's size");
    FuzzSupport::require (record.pixelBytes() <= (int64_t) size, "the pixels lie inside the file");
    const auto buffer = HostPixelLayout::encode (record, *image.photo, image.hostAlpha.get(), inPluginJob);
    FuzzSupport::require ((int64_t) buffer.size() == record.pixelBytes(), "the result has the host's rows");
    return 0;
}
