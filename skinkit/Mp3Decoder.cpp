/*
 * Recognises MP3 data by its first bytes and, where mpg123 is built in, decodes a whole stream in
 * memory into a WAV file. toWav feeds all the bytes at once, reads 16-bit samples piece by piece
 * until the stream ends, breaks or passes MAX_SECONDS, and hands them to wavFile for the header.
 * Without the library the same calls remain: available answers false and toWav fails with a
 * message.
 */
#include "Mp3Decoder.h"

#ifdef NALVU_HAVE_MPG123
#include <mpg123.h>
#endif

#include <memory>

// Needs three bytes for a tag and two for a frame, so shorter or empty input is false. The mask
// 0xE0 tests the top three bits of the second byte: FF FB passes, while FF D8, a JPEG's start,
// gives C0 and does not.
bool Mp3Decoder::looksLikeMp3(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() >= 3 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3') {
        return true;
    }
    // Eleven set bits of frame sync.
    return bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0;
}

#ifdef NALVU_HAVE_MPG123

namespace {

// Lowest byte first, as WAV wants: 0x1234 in 2 bytes becomes 34 12.
void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// A RIFF/WAVE file of 16-bit PCM around `samples`.
std::vector<uint8_t> wavFile(const std::vector<uint8_t>& samples, long rate, int channels)
{
    std::vector<uint8_t> out;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size());
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The size counts what follows this field: 4 bytes of WAVE, 24 of the fmt chunk and 8 of the
    // data header make 36.
    putLe(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe(out, 16, 4);
    putLe(out, 1, 2); // PCM
    putLe(out, static_cast<uint32_t>(channels), 2);
    putLe(out, static_cast<uint32_t>(rate), 4);
    // Bytes per second, then bytes per sample frame: 44100 Hz stereo gives 176400 and 4.
    putLe(out, static_cast<uint32_t>(rate * channels * 2), 4);
    putLe(out, static_cast<uint32_t>(channels * 2), 2);
    putLe(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putLe(out, dataBytes, 4);
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

} // namespace

bool Mp3Decoder::available()
{
    return true;
}

bool Mp3Decoder::toWav(const std::vector<uint8_t>& mp3, std::vector<uint8_t>& wav)
{
    cut = false;
    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> handle(mpg123_new(nullptr, &error), mpg123_delete);
    if (!handle) {
        problem = std::string("the MP3 decoder cannot start: ") + mpg123_plain_strerror(error);
        return false;
    }
    // Quiet: a damaged stream is reported here, once, not by the library.
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Always 16-bit samples, at whatever rate and channel count the stream has.
    mpg123_format_none(handle.get());
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if (mpg123_open_feed(handle.get()) != MPG123_OK || mpg123_feed(handle.get(), mp3.data(), mp3.size()) != MPG123_OK) {
        problem = std::string("the MP3 decoder cannot read it: ") + mpg123_strerror(handle.get());
        return false;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    std::vector<uint8_t> samples;
    unsigned char buffer[16384];
    while (true) {
        size_t done = 0;
        const int status = mpg123_read(handle.get(), buffer, sizeof buffer, &done);
        if (status == MPG123_NEW_FORMAT) {
            mpg123_getformat(handle.get(), &rate, &channels, &encoding);
            continue;
        }
        if (rate > 0 && channels > 0) {
            // Samples are kept before the status is looked at, because the last piece can come
            // with the status that ends the loop.
            samples.insert(samples.end(), buffer, buffer + done);
            const double seconds = static_cast<double>(samples.size()) / (2.0 * channels * rate);
            if (seconds > MAX_SECONDS) {
                // Cuts at a whole sample frame: 60 s of 44100 Hz stereo is 10584000 bytes.
                samples.resize(static_cast<size_t>(MAX_SECONDS * rate) * 2 * static_cast<size_t>(channels));
                cut = true;
                break;
            }
        }
        // With the whole stream fed already, NEED_MORE means its end.
        if (status == MPG123_NEED_MORE || status == MPG123_DONE) {
            break;
        }
        if (status != MPG123_OK) {
            if (samples.empty()) {
                problem = std::string("not a readable MP3 stream: ") + mpg123_strerror(handle.get());
                return false;
            }
            break; // a damaged tail: keep what played
        }
    }
    if (samples.empty() || rate <= 0 || channels <= 0) {
        problem = "not a readable MP3 stream: no sound in it";
        return false;
    }
    wav = wavFile(samples, rate, channels);
    return true;
}

#else

bool Mp3Decoder::available()
{
    return false;
}

bool Mp3Decoder::toWav(const std::vector<uint8_t>&, std::vector<uint8_t>&)
{
    problem = "this nalvu-skin has no MP3 decoder";
    return false;
}

#endif
