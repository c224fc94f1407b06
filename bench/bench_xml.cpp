// Parsing a document-sized XML text: our parser on UTF-16 against libexpat on the same
// content as UTF-8, with handlers that only count so both do comparable work.
#include "BenchRatio.h"
#include "xml/CXML.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <malloc.h>

namespace {

// glibc gives a freed heap top back to the kernel past its trim threshold, which starts at
// 128 KiB and rises once the process frees a large mapped block, as the program does with
// every image it decodes. Left at the start value, each iteration would hand the ~10 MB tree
// back and fault it in again, timing the kernel rather than the parser: BM_CXMLParseFreshPages
// keeps that case visible, the others run with the heap of a process that has handled images.
void UseHeapOfRunningProgram(bool yes)
{
    mallopt(M_TRIM_THRESHOLD, yes ? 64 << 20 : 128 << 10);
}

// About 1 MB of shape elements in the form the document writer produces.
const QString& DocumentText()
{
    static const QString text = [] {
        QString s = QStringLiteral("<?xml version=\"1.0\"?>\n<Zelvio>\n"
                                   "<image><size>1078</size></image>\n");
        for (int i = 0; s.size() < 1000000; ++i) {
            s += QStringLiteral("<line><rect>%1,20,300,40</rect><color>255</color><width>3</width>"
                                "<text>Zone &amp; mesure</text><points>1,2,3,4,5,6</points></line>\n")
                     .arg(i);
            if (i % 4 == 0)
                s += QStringLiteral("<comment><rect>5,5,100,20</rect><text>Zone %1</text><font name=\"Verdana\" "
                                    "size=\"18\" bold=\"0\" italic=\"0\" underlined=\"0\"/><color>0</color></comment>\n")
                         .arg(i);
        }
        s += QStringLiteral("</Zelvio>\n");
        return s;
    }();
    return text;
}

void ParseLoop(benchmark::State& state)
{
    const QString& text = DocumentText();
    for (auto _ : state) {
        CXML xml;
        bool ok = xml.Parse(text);
        if (!ok)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(xml.m_root.m_children.size());
    }
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(char16_t)));
}

void BM_CXMLParse(benchmark::State& state)
{
    UseHeapOfRunningProgram(true);
    ParseLoop(state);
}
BENCHMARK(BM_CXMLParse)->Unit(benchmark::kMillisecond);

void BM_CXMLParseFreshPages(benchmark::State& state)
{
    UseHeapOfRunningProgram(false);
    ParseLoop(state);
    UseHeapOfRunningProgram(true);
}
BENCHMARK(BM_CXMLParseFreshPages)->Unit(benchmark::kMillisecond);

struct Counts {
    long elements = 0;
    long attributes = 0;
    long characters = 0;
};

void XMLCALL OnStart(void* data, const XML_Char*, const XML_Char** attributes)
{
    auto* counts = static_cast<Counts*>(data);
    ++counts->elements;
    for (; *attributes; attributes += 2)
        ++counts->attributes;
}

void XMLCALL OnEnd(void* data, const XML_Char*)
{
    --static_cast<Counts*>(data)->elements;
}

void XMLCALL OnCharacters(void* data, const XML_Char*, int length)
{
    static_cast<Counts*>(data)->characters += length;
}

void BM_ExpatParse(benchmark::State& state)
{
    UseHeapOfRunningProgram(true);
    const QByteArray utf8 = DocumentText().toUtf8();
    for (auto _ : state) {
        Counts counts;
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &counts);
        XML_SetElementHandler(parser, OnStart, OnEnd);
        XML_SetCharacterDataHandler(parser, OnCharacters);
        if (XML_Parse(parser, utf8.constData(), int(utf8.size()), 1) != XML_STATUS_OK)
            state.SkipWithError("expat failed");
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(counts);
    }
    state.SetBytesProcessed(state.iterations() * utf8.size());
}
BENCHMARK(BM_ExpatParse)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, {{"BM_CXMLParse", "BM_ExpatParse", 2.0}});
}
