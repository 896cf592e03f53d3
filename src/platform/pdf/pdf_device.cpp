// The pdf: device targets: the printer stream interpreted and drawn as PDF pages behind
// the device handle, so a print run writes the same bytes as to a raw printer. The
// document goes to a new file, to standard output, or as one CUPS job when the handle closes.
#include "platform/pdf/pdf_device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/cups_target.h"
#include "platform/pdf/paper_size.h"
#include "platform/pdf/pdf_pages.h"
#include "platform/pdf/printer_stream.h"
#include "platform/temporary_files.h"

namespace kd::dos {
namespace {

constexpr std::string_view CUPS_DESTINATION = "cups:";
constexpr size_t SEND_CHUNK = 64 * 1024;
constexpr std::string_view SCRATCH_PREFIX = "kordane-pdf";

// Writes all the bytes to a descriptor.
bool writeAll(int fd, const unsigned char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t put = ::write(fd, bytes, count);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes += put;
        count -= size_t(put);
    }
    return true;
}

// An unnamed file in the temporary directory, gone when it is closed (a file system
// without unnamed files gets a named one, unlinked at once).
int openScratchFile() {
    const char* dir = getenv("TMPDIR");
    const std::string directory = dir && *dir ? dir : "/tmp";
    const int unnamed = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed >= 0) return unnamed;
    std::string pattern = directory + "/kordane-pdf-XXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) unlink(pattern.c_str());
    return fd;
}

// True when the target is a file a run makes anew (a regular file, or none yet), not a
// device node, a pipe or a link.
bool replacesFile(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) != 0 ? errno == ENOENT : S_ISREG(st.st_mode);
}

// True when a run can make the file anew beside the old one, or write the node there.
bool canWriteFile(const std::string& path) {
    struct stat st {};
    if (!replacesFile(path))
        return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && access(path.c_str(), W_OK) == 0;
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(dir.c_str(), W_OK | X_OK) == 0;
}

// True when pages can be drawn and laid on the system's paper; otherwise the reason is
// the printer's report.
bool pdfReady() {
    std::string whyNot;
    if (pdf::pdfFontAvailable(whyNot) && pdf::systemPaperAvailable(whyNot)) return true;
    setPrinterReport({true, false, whyNot});
    return false;
}

// Where the finished document goes.
enum class PdfOutput { file, standardOutput, cups };

class PdfStream : public DeviceStream {
public:
    // path is the file's name, or the CUPS queue's ("" for the default destination).
    PdfStream(PdfOutput output, std::string path, std::unique_ptr<DeviceStream> job = nullptr)
        : output_(output), path_(std::move(path)), job_(std::move(job)) {}
    ~PdfStream() override { finish(); }

    DosResult<size_t> write(const void* buffer, size_t count) override {
        if (failed_ || (!pages_ && !start())) return {0, GENERAL_FAILURE};
        printer_->feed(static_cast<const uint8_t*>(buffer), count);
        if (pages_->failed()) {
            failed_ = true;
            return {0, GENERAL_FAILURE};
        }
        return {count, DOS_OK};
    }

    DosStatus finish() override {
        if (finished_) return status();
        finished_ = true;
        if (pages_) {
            printer_->finish();
            failed_ = !pages_->finish() || failed_;
            if (output_ == PdfOutput::cups && !failed_) failed_ = !sendToCups();
        }
        if (job_ && !job_->finish().ok()) failed_ = true;
        if (scratch_ && !failed_) failed_ = !keepScratchFile();
        if (scratch_ && fd_ >= 0 && !scratch_->closeChecked()) failed_ = true;
        if (!scratch_ && fd_ >= 0 && close(fd_) != 0) failed_ = true;
        fd_ = -1;
        scratch_.reset();
        return status();
    }

    void setJobName(const std::string& name) override {
        if (job_) job_->setJobName(name);
    }

private:
    DosStatus status() const {
        return {failed_ ? static_cast<uint16_t>(GENERAL_FAILURE) : static_cast<uint16_t>(DOS_OK)};
    }

    // The first byte of the job: the document is begun on its output, on the paper of its
    // CUPS queue inside the margins its printer names, or else on the system's paper
    // with a quarter inch on every side.
    bool start() {
        if (output_ != PdfOutput::cups || !pdf::cupsDefaultMedia(path_, paper_, margins_)) {
            paper_ = pdf::systemPaperSize();
            margins_ = pdf::QUARTER_INCH_MARGINS;
        }
        if (output_ == PdfOutput::standardOutput) {
            fd_ = fcntl(1, F_DUPFD_CLOEXEC, 3);
        } else if (output_ == PdfOutput::cups) {
            fd_ = openScratchFile();
        } else if (replacesFile(path_)) {
            // A new file beside the old one takes its place only when the document is whole.
            const size_t slash = path_.find_last_of('/');
            scratch_ =
                std::make_unique<TemporaryFile>(slash == 0 ? "/" : path_.substr(0, slash), SCRATCH_PREFIX);
            fd_ = scratch_->fd();
        } else {
            fd_ = open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);  // a device node or a pipe
        }
        std::string whyNot;
        if (fd_ >= 0) {
            const int fd = fd_;
            pages_ = pdf::PdfPages::open(
                [fd](const unsigned char* bytes, size_t count) { return writeAll(fd, bytes, count); }, paper_,
                margins_, whyNot);
        }
        if (!pages_) return !(failed_ = true);
        printer_ =
            std::make_unique<pdf::PrinterStream>(*pages_, int32_t(paper_.height / 72 * pdf::UNITS_PER_INCH));
        return true;
    }

    // The whole document becomes the file, with the old file's permissions or a new file's.
    bool keepScratchFile() {
        struct stat old {};
        mode_t mode = 0;
        if (stat(path_.c_str(), &old) == 0) {
            mode = old.st_mode & 07777;
        } else {
            mode = umask(0);
            umask(mode);
            mode = 0666 & ~mode;
        }
        if (fchmod(fd_, mode) != 0 || fsync(fd_) != 0) return false;
        fd_ = -1;
        return scratch_->closeChecked() && scratch_->placeAs(path_.substr(path_.find_last_of('/') + 1));
    }

    // The finished document, read back from its scratch file, as the CUPS job's data.
    bool sendToCups() {
        if (lseek(fd_, 0, SEEK_SET) != 0) return false;
        std::unique_ptr<char[]> chunk(new char[SEND_CHUNK]);
        for (;;) {
            const ssize_t got = read(fd_, chunk.get(), SEND_CHUNK);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return false;
            if (got == 0) return true;
            if (!job_->write(chunk.get(), size_t(got)).ok()) return false;
        }
    }

    PdfOutput output_;
    std::string path_;
    std::unique_ptr<DeviceStream> job_;
    std::unique_ptr<TemporaryFile> scratch_;  // the new file being written, until it replaces path_
    pdf::PaperSize paper_ = pdf::LETTER;
    pdf::SheetMargins margins_ = pdf::QUARTER_INCH_MARGINS;
    int fd_ = -1;
    std::unique_ptr<pdf::PdfPages> pages_;
    std::unique_ptr<pdf::PrinterStream> printer_;
    bool failed_ = false;
    bool finished_ = false;
};

}  // namespace

DosResult<std::unique_ptr<DeviceStream>> openPdfTarget(const std::string& destination) {
    if (!pdfReady()) return {nullptr, ACCESS_DENIED};
    if (destination.rfind(CUPS_DESTINATION, 0) == 0) {
        const std::string queue = destination.substr(CUPS_DESTINATION.size());
        auto job = openCupsTarget(queue, DocumentFormat::pdf);
        if (!job.ok()) return {nullptr, job.error};
        return {std::make_unique<PdfStream>(PdfOutput::cups, queue, std::move(job.value)), DOS_OK};
    }
    if (destination.empty() || destination[0] != '/' || !canWriteFile(destination))
        return {nullptr, ACCESS_DENIED};
    return {std::make_unique<PdfStream>(PdfOutput::file, destination), DOS_OK};
}

DosResult<std::unique_ptr<DeviceStream>> openPdfOnStandardOutputStream() {
    if (!pdfReady()) return {nullptr, ACCESS_DENIED};
    return {std::make_unique<PdfStream>(PdfOutput::standardOutput, ""), DOS_OK};
}

}  // namespace kd::dos
