#pragma once

#include <QByteArray>
#include <memory>

struct libdeflate_compressor;

namespace report {

// Deflates the streams of a PDF file into the zlib format FlateDecode reads, with libdeflate:
// the pages of a long report hold some 500 bytes of text operations a row, and zlib took most
// of the time of writing them. A deflater keeps its tables from stream to stream; one a thread.
class PdfDeflater {
public:
    static constexpr int kLevel = 6;
    PdfDeflater();
    QByteArray deflate(const QByteArray& data);

private:
    struct Free {
        void operator()(libdeflate_compressor* c) const;
    };
    std::unique_ptr<libdeflate_compressor, Free> compressor_;
};

// A stream object with its bytes deflated.
QByteArray pdfStream(const QByteArray& dictionaryEntries, const QByteArray& data,
                     PdfDeflater& deflater);

} // namespace report
