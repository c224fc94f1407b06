#include "video/libav/LibavAsfWriter.h"

#include "video/libav/LibavSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <vector>

namespace {

// Room for the copy's index and header over the size of the cut file.
constexpr qint64 kRepairReserveBytes = 1 << 20;

struct InputClose {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using Input = std::unique_ptr<AVFormatContext, InputClose>;

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using Packet = std::unique_ptr<AVPacket, PacketFree>;

// Copies the packets of an ASF file, however cut, into a new ASF file; the muxer's
// trailer gives the copy its index and duration. False when nothing could be copied.
bool CopyPackets(const QString& source, const QString& target, const std::atomic<bool>* stop)
{
    AVFormatContext* raw = nullptr;
    // Only ASF is read: a download's NAME.part in the same folder is none of ours.
    if (avformat_open_input(&raw, InputFileUrl(source).constData(), av_find_input_format("asf"), nullptr) < 0)
        return false;
    Input input(raw);
    if (avformat_find_stream_info(input.get(), nullptr) < 0)
        return false;
    QString error;
    AsfOutput output = CreateAsfOutput(target, &error);
    if (!output)
        return false;
    std::vector<int> outputIndex(input->nb_streams, -1);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* parameters = input->streams[i]->codecpar;
        if (parameters->codec_type != AVMEDIA_TYPE_VIDEO && parameters->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        AVStream* stream = avformat_new_stream(output.get(), nullptr);
        if (!stream || avcodec_parameters_copy(stream->codecpar, parameters) < 0)
            return false;
        stream->codecpar->codec_tag = 0;
        stream->time_base = input->streams[i]->time_base;
        outputIndex[i] = stream->index;
    }
    if (output->nb_streams == 0 || avformat_write_header(output.get(), nullptr) < 0)
        return false;

    // Each packet waits for the next one of its stream, whose time gives its
    // duration; the demuxer gives none, and the last frame would count for nothing.
    std::vector<Packet> held(output->nb_streams);
    std::vector<int64_t> lastDuration(output->nb_streams, 0);
    Packet packet(av_packet_alloc());
    if (!packet)
        return false;
    qint64 copied = 0;
    auto writeHeld = [&](unsigned index) {
        copied++;
        return av_interleaved_write_frame(output.get(), held[index].get()) >= 0;
    };
    // Reading stops at the end or at the cut, whichever comes first.
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (stop && stop->load(std::memory_order_relaxed))
            return false;
        const int index = outputIndex[packet->stream_index];
        if (packet->dts == AV_NOPTS_VALUE)
            packet->dts = packet->pts;
        if (index < 0 || packet->dts == AV_NOPTS_VALUE) {
            av_packet_unref(packet.get());
            continue;
        }
        av_packet_rescale_ts(packet.get(), input->streams[packet->stream_index]->time_base,
                             output->streams[index]->time_base);
        packet->stream_index = index;
        Packet& previous = held[index];
        if (previous) {
            if (packet->dts <= previous->dts) {  // the muxer wants time to move forward
                av_packet_unref(packet.get());
                continue;
            }
            if (previous->duration <= 0)
                previous->duration = packet->dts - previous->dts;
            lastDuration[index] = previous->duration;
            if (!writeHeld(index))
                return false;
        } else {
            previous.reset(av_packet_alloc());
            if (!previous)
                return false;
        }
        av_packet_move_ref(previous.get(), packet.get());
    }
    for (unsigned index = 0; index < held.size(); ++index) {
        if (!held[index])
            continue;
        if (held[index]->duration <= 0)
            held[index]->duration = lastDuration[index];
        if (!writeHeld(index))
            return false;
    }
    if (copied == 0 || av_write_trailer(output.get()) < 0)
        return false;
    return CloseOutputFile(output.get()) >= 0;
}

} // namespace

RepairReport LibavRepairUnfinishedRecordings(const QString& folder, const std::atomic<bool>* stop)
{
    RepairReport report;
    const QDir dir(folder);
    const auto parts = dir.entryInfoList({QStringLiteral("*.part")}, QDir::Files | QDir::NoSymLinks | QDir::CaseSensitive);
    for (const QFileInfo& part : parts) {
        const QString partPath = part.absoluteFilePath();
        const QString finalPath = partPath.chopped(5);
        if (QFileInfo(finalPath).fileName().isEmpty() || QFileInfo::exists(finalPath))
            continue;
        // A recording still going on in another instance of the program holds this lock.
        FileWriteLock lock;
        if (!lock.Acquire(partPath))
            continue;
        const QString copy = finalPath + QStringLiteral(".repairing");
        QFile::remove(copy);  // what an earlier, interrupted repair left
        // The copy is as large as the cut file; without room for it, the cut file
        // waits, and the user is told how much is needed.
        const qint64 needed = part.size() + kRepairReserveBytes;
        const qint64 free = QStorageInfo(folder).bytesAvailable();
        if (free >= 0 && free < needed) {
            report.lackingSpace.push_back({partPath, needed, free});
            continue;
        }
        QString error;
        if (!CopyPackets(partPath, copy, stop) || !RenameWithoutReplacing(copy, finalPath, &error)) {
            QFile::remove(copy);
            if (stop && stop->load(std::memory_order_relaxed))
                break;
            continue;
        }
        QFile::remove(partPath);
        report.repaired << finalPath;
    }
    return report;
}
