// URLStreamClass and URLStreamObject: the class object of zarvo.net.URLStream
// and the engine side of a stream: the reader of the current load's bytes,
// its loader while the transfer runs, the byte order and object encoding of
// the reads, and the events the transfer raises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/script/io/StreamNatives.h"

class SecurityContext;

namespace PlayerScript {

class URLRequestObject;
class URLStreamDataLoader;
class URLStreamReader;

class URLStreamClass final : public Nerith::ClassClosure {
public:
    explicit URLStreamClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class URLStreamObject;
// readMultiByte checks its charSet before the reader.
inline constexpr StreamNativeRules kURLStreamReadRules{.text = CheckFirst::kArgument};
using URLStreamInputNatives = StreamInputNatives<URLStreamObject, kURLStreamReadRules>;

class URLStreamObject final : public EventDispatcherObject, public URLStreamInputNatives {
public:
    URLStreamObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    // Ends a load still running.
    ~URLStreamObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives ----
    void load(Nerith::ScriptInstance* request);
    void close();
    bool get_connected() { return m_reader != nullptr; }
    uint32_t get_bytesAvailable();
    // The typed reads are URLStreamInputNatives, over the reader.
    Nerith::TaggedValue readObject();
    uint32_t get_objectEncoding() { return m_objectEncoding; }
    void set_objectEncoding(uint32_t version);
    Nerith::String* get_endian();
    void set_endian(Nerith::String* type);
    bool get_diskCacheEnabled() { return false; }

    // ---- What the loader reports ----
    void dispatchOpen();
    void setBytesTotal(int64_t length);
    void receive(const uint8_t* bytes, int32_t length);
    // A privileged request's response passed its URL check:
    // "httpResponseStatus" with the status, the final URL and the headers.
    void dispatchResponseStatus();
    void finish();
    void fail();
    // The requester may not load the URL: "securityError" 2048.
    void refuse();
    // The loader is going away (its provider was reaped).
    void loaderGone(URLStreamDataLoader* loader);

private:
    friend URLStreamInputNatives;

    // The reader of the current load; IOError 2029 without one.
    URLStreamReader& readable();
    // Detaches the loader, drops the reader and the request.
    void closeStream();
    // "httpStatus" with the provider's status, unless there is no loader.
    void dispatchStatus();
    void dispatchProgress();
    // Events go out only while the script core lives.
    bool isLive();

    std::unique_ptr<URLStreamReader> m_reader;
    URLStreamDataLoader* m_loader = nullptr;
    TXgc::RCMember<URLRequestObject> m_request;
    uint32_t m_endian = 0;
    uint32_t m_objectEncoding = 3;
    uint32_t m_bytesLoaded = 0;
    uint32_t m_bytesTotal = 0;
    bool m_completed = false;
};

}  // namespace PlayerScript
