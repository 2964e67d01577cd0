// The content scheme driven the way the browser drives it on Windows: through URL monikers of the
// system's URL moniker library (Wine's in CI), which find the handler in the temporary namespace.
#include <gtest/gtest.h>
#include <objbase.h>
#include <urlmon.h>

#include <string>

#include "content_scheme.h"
#include "test_container.h"
#include "url_moniker_scheme_host.h"

namespace folivra {
namespace {

using testing::ScratchDir;

// Both results start as E_FAIL, so a binding that never stops leaves result at E_FAIL.
struct Fetched {
    HRESULT bind = E_FAIL;    // what binding the moniker returned
    HRESULT result = E_FAIL;  // what the binding ended with
    std::string bytes;
};

// A client that binds the way the browser does: asynchronously, pulling the data from the stream
// in each OnDataAvailable until the stream has nothing more for now.
class AsyncClient final : public IBindStatusCallback {
  public:
    explicit AsyncClient(ULONG bufferSize) : buffer_(bufferSize, '\0') {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == IID_IUnknown || id == IID_IBindStatusCallback) {
            *object = static_cast<IBindStatusCallback*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts: the client lives on Fetch's stack and is never deleted through Release.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // lives on the test's stack
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE OnStartBinding(DWORD, IBinding*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetPriority(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnLowResource(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnProgress(ULONG, ULONG, ULONG, LPCWSTR) override { return S_OK; }
    // Setting stopped is what ends Fetch's message loop.
    HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT result, LPCWSTR) override {
        fetched.result = result;
        stopped = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD* flags, BINDINFO* info) override {
        *flags = BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE | BINDF_PULLDATA;
        // Zeroes only as many bytes as the caller's cbSize gives, then puts cbSize back, so no
        // binding options are set.
        const ULONG size = info->cbSize;
        ZeroMemory(info, size);
        info->cbSize = size;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD, DWORD, FORMATETC*,
                                              STGMEDIUM* medium) override {
        if (medium == nullptr || medium->tymed != TYMED_ISTREAM) return S_OK;
        HRESULT result = S_OK;
        // Reads until Read returns anything but S_OK, such as S_FALSE at the end or E_PENDING when
        // more will come later; the bytes of that last read are still appended.
        while (result == S_OK) {
            ULONG n = 0;
            result = medium->pstm->Read(buffer_.data(), static_cast<ULONG>(buffer_.size()), &n);
            fetched.bytes.append(buffer_.data(), n);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

    Fetched fetched;
    bool stopped = false;

  private:
    std::string buffer_;
};

// Binds a URL moniker to a stream and runs the thread's messages until the binding stops.
Fetched Fetch(const std::wstring& url, ULONG bufferSize = 4096) {
    AsyncClient client(bufferSize);
    IMoniker* moniker = nullptr;
    IBindCtx* context = nullptr;
    IStream* stream = nullptr;
    // Each step runs only if the one before succeeded, so bind holds the first failure.
    HRESULT bind = CreateURLMoniker(nullptr, url.c_str(), &moniker);
    if (SUCCEEDED(bind)) bind = CreateAsyncBindCtx(0, &client, nullptr, &context);
    if (SUCCEEDED(bind)) {
        bind = moniker->BindToStorage(context, nullptr, IID_IStream,
                                      reinterpret_cast<void**>(&stream));
    }
    // The binding's callbacks arrive while this thread dispatches messages; the loop runs until
    // OnStopBinding sets stopped, binding fails, or 20 seconds pass.
    const DWORD deadline = GetTickCount() + 20000;
    while (SUCCEEDED(bind) && !client.stopped && GetTickCount() < deadline) {
        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        } else {
            // With nothing queued, waits up to 50 ms for new input rather than spinning.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
    }
    // Released in the reverse order of creation; each pointer is null if its step never ran.
    if (stream) stream->Release();
    if (context) context->Release();
    if (moniker) moniker->Release();
    client.fetched.bind = bind;
    return client.fetched;
}

std::string Patterned(std::size_t size) {
    std::string bytes(size, '\0');
    // Letters follow (i*7) mod 26, so i = 0, 1, 4 give 'a', 'h', 'c'; the pattern repeats only
    // every 26 bytes, so a lost or doubled chunk shows.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i * 7 % 26);
    return bytes;
}

class UrlMonikerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A single-threaded apartment, which the message loop in Fetch serves.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        // The store holds four entries: a 10000-byte page, an empty page, a page of 3 MiB + 1
        // bytes under a capitalised path, and a name containing "%20".
        state_.ExePath = dir_.Write("book.exe", testing::ContainerOf({{"index.htm", kPage},
                                                                      {"empty.htm", ""},
                                                                      {"Pages\\Big.htm", kBigPage},
                                                                      {"a%20b.htm", "escaped"}})
                                                    .Bytes());
        // state_ gets the host before the scheme is registered; TearDown unregisters before
        // deleting the host.
        host_ = new UrlMonikerSchemeHost(state_);
        state_.SchemeHost = host_;
        RegisterContentScheme(state_);
    }
    void TearDown() override {
        UnregisterContentScheme(state_);
        delete host_;
        CoUninitialize();
    }

    const std::string kPage = Patterned(10000);
    // One byte past 3 MiB: with an 8192-byte buffer that is 384 full reads and then a lone byte.
    const std::string kBigPage = Patterned(3 * 1024 * 1024 + 1);
    ScratchDir dir_;
    ContentSchemeState state_{""};
    UrlMonikerSchemeHost* host_ = nullptr;
};

TEST_F(UrlMonikerTest, PagesOfAnySizeArriveWhole) {
    const struct {
        const wchar_t* url;
        ULONG bufferSize;
        std::string bytes;
    } cases[] = {
        {L"Folivra:index.htm", 4096, kPage},
        {L"Folivra:index.htm", 1, kPage.substr(0, 0) + kPage},
        {L"FOLIVRA:Index.HTM", 65536, kPage},  // the scheme and the store path in any case
        {L"folivra:pages/big.htm", 8192, kBigPage},
        {L"Folivra:empty.htm", 4096, ""},
        {L"Folivra:missing.htm", 4096, ""},  // a missing entry is an empty response
        {L"Folivra:", 4096, ""},
        {L"Folivra:a%20b.htm", 4096, "escaped"},  // looked up as written
    };
    // The one-byte buffer case takes 10000 reads for the page, one byte per Read.
    for (const auto& c : cases) {
        const Fetched fetched = Fetch(c.url, c.bufferSize);
        // Both the bind and the final result must succeed, even for a missing entry.
        EXPECT_TRUE(SUCCEEDED(fetched.bind)) << c.url << " " << fetched.bind;
        EXPECT_EQ(fetched.result, S_OK) << c.url;
        EXPECT_EQ(fetched.bytes.size(), c.bytes.size()) << c.url;
        // Compared with == inside EXPECT_TRUE, so a failure does not print megabytes of page.
        EXPECT_TRUE(fetched.bytes == c.bytes) << c.url;
    }
}

// Only the store answers: no path leaves the container, whatever it names.
TEST_F(UrlMonikerTest, PathsThatNameFilesOutsideTheStoreGiveEmptyResponses) {
    dir_.Write("secret.txt", "secret");
    const std::wstring folder(dir_.Path().wstring());
    const std::wstring urls[] = {
        L"Folivra:..\\secret.txt",
        L"Folivra:../../secret.txt",
        L"Folivra:" + folder + L"\\secret.txt",
        L"Folivra:C:\\windows\\win.ini",
        L"Folivra:c:/windows/win.ini",
        L"Folivra:\\\\localhost\\c$\\windows\\win.ini",
        L"Folivra://localhost/c$/windows/win.ini",
    };
    for (const std::wstring& url : urls) {
        const Fetched fetched = Fetch(url);
        // PrintToString makes the wide URL readable in the failure message.
        EXPECT_EQ(fetched.bytes, "") << ::testing::PrintToString(url);
    }
}

TEST_F(UrlMonikerTest, TheClassObjectRefusesAggregation) {
    IClassFactory* factory = NewContentProtocolFactory(state_);
    // A non-null sentinel in the out pointer shows that the refusal writes null there.
    IUnknown* instance = reinterpret_cast<IUnknown*>(0x1);
    EXPECT_EQ(factory->CreateInstance(factory, IID_IUnknown, reinterpret_cast<void**>(&instance)),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(instance, nullptr);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IInternetProtocol,
                                      reinterpret_cast<void**>(&instance)),
              S_OK);
    instance->Release();
    factory->Release();
}

TEST_F(UrlMonikerTest, AfterUnregisteringNoContentUrlLoads) {
    // Unregistering and then registering again with the same state_ must make the scheme answer
    // again.
    UnregisterContentScheme(state_);
    EXPECT_EQ(Fetch(L"Folivra:index.htm").bytes.size(), 0u);
    RegisterContentScheme(state_);
    EXPECT_TRUE(Fetch(L"Folivra:index.htm").bytes == kPage);
}

}  // namespace
}  // namespace folivra
