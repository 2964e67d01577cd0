// The content scheme as a URL-moniker protocol handler: a COM class factory and an
// IInternetProtocol object around TProtocol.
//
// Start reports the whole response as fully available (ReportData with 13, then ReportResult),
// and Read hands it out in the caller's pieces with TProtocol's results as the system's codes:
// E_PENDING while bytes remain, S_FALSE with the last of them. An asynchronous client (the browser)
// reads in each OnDataAvailable until E_PENDING and then waits for the next notification; Wine's
// URL monikers send none after the first, so every Read that leaves bytes behind reports data
// again, and a page of any size arrives whole.
#include "url_moniker_scheme_host.h"

#include <objbase.h>
#include <urlmon.h>

#include <atomic>
#include <new>

#include "code_page.h"
#include "protocol.h"

namespace folivra {
namespace {

// {492B9D2D-B3AA-4514-9AA3-CD105356FB22}: the class id of "FolivraIE", the same for the class
// object, the registration and the unregistration.
constexpr CLSID kContentProtocolClassId = {
    0x492B9D2D, 0xB3AA, 0x4514, {0x9A, 0xA3, 0xCD, 0x10, 0x53, 0x56, 0xFB, 0x22}};

// Nothing may be thrown into COM: the only exceptions left here are those of allocation.
template <class F>
HRESULT Guarded(F&& f) noexcept {
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// TProtocol's results as the URL moniker library's codes.
HRESULT ResultCode(ProtocolResult result) {
    switch (result) {
        case ProtocolResult::Ok:
            return S_OK;
        case ProtocolResult::Finished:
            return S_FALSE;
        case ProtocolResult::Pending:
            return E_PENDING;
        case ProtocolResult::DataNotAvailable:
            return INET_E_DATA_NOT_AVAILABLE;
        case ProtocolResult::DownloadFailed:
            return INET_E_DOWNLOAD_FAILURE;
    }
    return E_FAIL;
}

DWORD NoticeFlags(DataNotice notice) {
    DWORD flags = 0;
    if (notice.first) flags |= BSCF_FIRSTDATANOTIFICATION;
    if (notice.last) flags |= BSCF_LASTDATANOTIFICATION;
    if (notice.fullyAvailable) flags |= BSCF_DATAFULLYAVAILABLE;
    return flags;
}

// Hands what TProtocol reports on to the URL moniker library's sink.
class SinkAdapter final : public IProtocolSink {
  public:
    explicit SinkAdapter(IInternetProtocolSink* sink) : sink_(sink) {}
    void ReportData(DataNotice notice, std::uint32_t progress, std::uint32_t progressMax) override {
        if (sink_) sink_->ReportData(NoticeFlags(notice), progress, progressMax);
    }
    void ReportResult(ProtocolResult result, std::uint32_t error, std::string_view text) override {
        if (!sink_) return;
        const std::u16string wide = AnsiToUtf16(text);
        sink_->ReportResult(ResultCode(result), error,
                            wide.empty() ? nullptr : reinterpret_cast<LPCWSTR>(wide.c_str()));
    }

  private:
    IInternetProtocolSink* sink_;
};

// IUnknown for an object of one interface, which it hands out for IUnknown and for each of the
// interface ids the derived class serves; the object is deleted with its last reference.
template <class Interface>
class ComObject : public Interface {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (id == IID_IUnknown || Serves(id)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

  protected:
    virtual ~ComObject() = default;
    virtual bool Serves(REFIID id) const = 0;

  private:
    std::atomic<ULONG> references_{1};
};

// One object serves one request.
class ContentProtocol final : public ComObject<IInternetProtocol> {
  public:
    explicit ContentProtocol(ContentSchemeState& state) : protocol_(state) {}

    HRESULT STDMETHODCALLTYPE Start(LPCWSTR url, IInternetProtocolSink* sink, IInternetBindInfo*,
                                    DWORD, HANDLE_PTR) override {
        if (url == nullptr) return E_POINTER;
        if (sink) sink->AddRef();
        ReleaseSink();
        sink_ = sink;
        return Guarded([&] {
            SinkAdapter adapter(sink);
            return ResultCode(protocol_.Start(reinterpret_cast<const char16_t*>(url), adapter));
        });
    }
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* bytesRead) override {
        std::uint32_t read = 0;
        const ProtocolResult result = protocol_.Read(buffer, count, read);
        if (bytesRead) *bytesRead = read;
        // Only progress is reported again, so a client that reads nothing is not called forever.
        if (result == ProtocolResult::Pending && read > 0 && sink_) {
            const auto done = static_cast<ULONG>(protocol_.BytesRead());
            const auto size = static_cast<ULONG>(protocol_.DataSize());
            sink_->ReportData(BSCF_INTERMEDIATEDATANOTIFICATION | BSCF_DATAFULLYAVAILABLE, done,
                              size);
        }
        return ResultCode(result);
    }
    HRESULT STDMETHODCALLTYPE Continue(PROTOCOLDATA*) override { return S_OK; }
    // The sink holds this object: letting go of it when the request ends breaks the cycle.
    HRESULT STDMETHODCALLTYPE Abort(HRESULT, DWORD) override {
        ReleaseSink();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Terminate(DWORD) override {
        ReleaseSink();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Suspend() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Resume() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRequest(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UnlockRequest() override { return S_OK; }

  private:
    ~ContentProtocol() override { ReleaseSink(); }
    bool Serves(REFIID id) const override {
        return id == IID_IInternetProtocolRoot || id == IID_IInternetProtocol;
    }

    void ReleaseSink() {
        if (sink_) sink_->Release();
        sink_ = nullptr;
    }

    IInternetProtocolSink* sink_ = nullptr;
    TProtocol protocol_;
};

// Creates a new handler object for each request; aggregation is refused, which the URL moniker
// library asks for first.
class ContentProtocolFactory final : public ComObject<IClassFactory> {
  public:
    explicit ContentProtocolFactory(ContentSchemeState& state) : state_(state) {}

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        auto* protocol = new (std::nothrow) ContentProtocol(state_);
        if (protocol == nullptr) return E_OUTOFMEMORY;
        const HRESULT result = protocol->QueryInterface(id, object);
        protocol->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

  private:
    ~ContentProtocolFactory() override = default;
    bool Serves(REFIID id) const override { return id == IID_IClassFactory; }

    ContentSchemeState& state_;
};

std::wstring WideScheme(const std::string& scheme) {
    const std::u16string wide = AnsiToUtf16(scheme);
    return {reinterpret_cast<const wchar_t*>(wide.data()), wide.size()};
}

template <class T>
void ReleaseAndClear(T*& pointer) {
    if (pointer) pointer->Release();
    pointer = nullptr;
}

}  // namespace

IClassFactory* NewContentProtocolFactory(ContentSchemeState& state) {
    return new ContentProtocolFactory(state);
}

UrlMonikerSchemeHost::UrlMonikerSchemeHost(ContentSchemeState& state) {
    IClassFactory* factory = NewContentProtocolFactory(state);
    DWORD cookie = 0;
    if (SUCCEEDED(CoRegisterClassObject(kContentProtocolClassId, factory, CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &cookie))) {
        registration_ = cookie;
    }
    factory->Release();  // COM holds it while it is registered
}

UrlMonikerSchemeHost::~UrlMonikerSchemeHost() {
    ReleaseAndClear(session_);
    ReleaseAndClear(factory_);
    if (registration_ != 0) CoRevokeClassObject(registration_);
}

void UrlMonikerSchemeHost::InstallContentScheme(const std::string& scheme) {
    ReleaseAndClear(factory_);
    CoGetClassObject(kContentProtocolClassId, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, nullptr,
                     IID_IClassFactory, reinterpret_cast<void**>(&factory_));
    if (session_ == nullptr) CoInternetGetSession(0, &session_, 0);
    if (session_ == nullptr || factory_ == nullptr) return;
    const std::wstring name = WideScheme(scheme);
    session_->RegisterNameSpace(factory_, kContentProtocolClassId, name.c_str(), 0, nullptr, 0);
}

void UrlMonikerSchemeHost::RemoveContentScheme(const std::string& scheme) {
    if (session_ == nullptr || factory_ == nullptr) return;
    const std::wstring name = WideScheme(scheme);
    session_->UnregisterNameSpace(factory_, name.c_str());
}

}  // namespace folivra
