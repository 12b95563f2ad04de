// The per-channel code blocks of the family (wiring, function), as the profile describes them.
#include "CollectionMultiChannel.h"

namespace {
// A reply of `digits` to a request on `block` answered in `expected` digits: of that length, or
// longer where the block allows it.
bool blockReplyTaken(const CodeBlock &block, int expected, int digits)
{
    // With 16 expected digits, a 16-digit reply is taken, a 20-digit one only when longerReplies
    // is set, a 12-digit one never.
    return digits == expected || (block.longerReplies && digits > expected);
}
} // namespace

bool CollectionMultiChannel::readCodes(const CodeBlock &block, QByteArray &bytes)
{
    // A block of no registers is one the model lacks: nothing is sent and the read fails.
    if (block.registers == 0)
        return false;
    const ModbusFrame::Request request = ModbusFrame::readRegisters(block.reg, block.registers);
    RegisterReply reply;
    // Payload bytes are doubled into hex digits before they are compared with the digits the
    // request expects.
    if (!exchange(request, reply, retried(), [&](const QByteArray &r) {
            return blockReplyTaken(block, request.replyDigits, 2 * payloadBytes(r));
        }))
        return false;
    // Of a longer reply only the block's own bytes: a write-back never reaches beyond it.
    bytes = reply.bytes(0, 2 * int(block.registers));
    return true;
}

QList<int> CollectionMultiChannel::codesOf(const CodeBlock &block, const QByteArray &bytes)
{
    // Packed codes come four to a byte, so 16 bytes give 64 codes; with byteCodes each byte is one
    // code, 0 to 255.
    if (!block.byteCodes)
        return ModbusFrame::unpackCodes(bytes, 4 * int(bytes.size()));
    QList<int> codes;
    for (const char byte : bytes)
        codes << int(quint8(byte));
    return codes;
}

bool CollectionMultiChannel::writeCodes(const CodeBlock &block, const QList<Struct_Channel> &channels,
                                        const std::function<int(const Struct_Channel &)> &code)
{
    // Every channel is checked before anything is read, so one number the model lacks leaves the
    // whole block unwritten.
    if (Address.isEmpty())
        return false;
    for (const Struct_Channel &channel : channels) {
        if (!hasChannel(channel.Number))
            return false;
    }
    QByteArray bytes;
    // Read before write: channels not in the list keep the codes the block already holds.
    if (!readCodes(block, bytes))
        return false;
    QList<int> codes = codesOf(block, bytes);
    for (const Struct_Channel &channel : channels) {
        // A channel beyond the block has no code in it: nothing of another channel's is touched.
        if (channel.Number < 1 || int(channel.Number) > codes.size())
            return false;
        const int value = code(channel);
        // A negative code from the callback leaves that channel's code as it was.
        if (value >= 0)
            codes[int(channel.Number) - 1] = value;
    }
    // Starting from the bytes read keeps the block's length; byte codes overwrite one byte each,
    // packed codes are repacked over the read bytes.
    QByteArray written = bytes;
    if (block.byteCodes) {
        for (int i = 0; i < codes.size(); ++i)
            written[i] = char(quint8(codes.at(i)));
    } else {
        written = ModbusFrame::packCodes(codes, bytes);
    }
    return writeBlockBytes(block, written);
}

bool CollectionMultiChannel::writeBlockBytes(const CodeBlock &block, const QByteArray &bytes)
{
    // The bytes go as upper-case hex text, two digits a byte, starting at the block's register.
    const ModbusFrame::Request request =
        ModbusFrame::writeRegisters(block.reg, QString::fromLatin1(bytes.toHex()).toUpper());
    QString reply;
    // Up to three tries, each reply judged by the same length rule as a read.
    return exchange(request, reply, Tries::times(3), [&](const QByteArray &r) {
        return blockReplyTaken(block, request.replyDigits, 2 * payloadBytes(r));
    });
}

// Writes back an answer read earlier for `request`: a whole wiring or function block goes back
// byte for byte, a read inside a coefficient layout's range through writeCoefficientBytes, and
// anything else, including answers shorter than two bytes a register, to the base class.
bool CollectionMultiChannel::giveBack(const QString &request, const QByteArray &answer)
{
    uint reg = 0;
    uint count = 0;
    if (!registerRead(request, reg, count) || answer.size() < int(2 * count))
        return CollectionModbus::giveBack(request, answer);
    const QByteArray held = answer.left(int(2 * count));
    for (const CodeBlock *block : {&Profile.wireBlock, &Profile.functionBlock}) {
        if (block->registers > 0 && reg == block->reg && count == block->registers)
            return writeBlockBytes(*block, held);
    }
    for (const CoefficientLayout &layout : Profile.coefficients) {
        // Example: base 0x0119, stride 16 and 32 channels cover registers 0x0119 up to but not
        // including 0x0319; the read must lie wholly inside.
        if (reg >= layout.base && reg + count <= layout.base + layout.stride * uint(GetChannelCount()))
            return writeCoefficientBytes(reg, QString::fromLatin1(held.toHex()));
    }
    return CollectionModbus::giveBack(request, answer);
}

// While restoring, the module's reported code is kept when it still names the same text, so a text
// several codes share keeps the module's choice; otherwise the block maps the text to its code.
int CollectionMultiChannel::codeToWrite(const CodeBlock &block, quint32 number, const QString &text,
                                        const QString &type) const
{
    const auto reported = ReportedCodes.constFind(block.reg);
    if (restoring() && reported != ReportedCodes.constEnd()) {
        // -1 for a channel past the reported codes, which falls through to codeOf.
        const int code = codesOf(block, *reported).value(int(number) - 1, -1);
        if (code >= 0 && block.nameOf(code, type) == text)
            return code;
    }
    return block.codeOf(text, type);
}

QList<Collection::AnswerSlot> CollectionMultiChannel::answerSlots(const QString &request,
                                                                  const Struct_Channel &channel) const
{
    uint reg = 0;
    uint count = 0;
    const CoefficientLayout *layout = Profile.layoutOf(channel.Range, channel.Number);
    // Slots only for a read of one channel's whole record: for channel 3 with base 0x0119 and
    // stride 16, the read must start at 0x0139 and span the layout's registers.
    if (!layout || channel.Number < 1 || !registerRead(request, reg, count) ||
        reg != layout->base + layout->stride * (channel.Number - 1) || count != layout->registers())
        return {};
    const int width = layout->floats ? 4 : 8;
    const AnswerSlot::Form form = layout->floats ? AnswerSlot::Float : AnswerSlot::Double;
    QList<AnswerSlot> places;
    for (int k = 0; k < layout->fields.size(); ++k)
        places << AnswerSlot{layout->fields.at(k), width * (layout->zerosFirst + k), form};
    return places;
}

bool CollectionMultiChannel::setupRead(const QString &request) const
{
    uint reg = 0;
    uint count = 0;
    if (!registerRead(request, reg, count))
        return false;
    // Matches on the start register alone, unlike blockRead, which also wants the whole count.
    for (const CodeBlock *block : {&Profile.wireBlock, &Profile.functionBlock}) {
        if (block->registers > 0 && reg == block->reg)
            return true;
    }
    return false;
}

namespace {
// The code block `request` reads whole, if any.
const CodeBlock *blockRead(const MultiChannelProfile &profile, uint reg, uint count)
{
    for (const CodeBlock *block : {&profile.wireBlock, &profile.functionBlock}) {
        if (block->registers > 0 && reg == block->reg && count == block->registers)
            return block;
    }
    return nullptr;
}
} // namespace

bool CollectionMultiChannel::setupOfChannels(const QString &request, const QByteArray &answer,
                                             QMap<quint32, QByteArray> &setup)
{
    uint reg = 0;
    uint count = 0;
    const CodeBlock *block = registerRead(request, reg, count) ? blockRead(Profile, reg, count) : nullptr;
    if (!block)
        return false;
    // Cleared before the length check, so a short answer still counts as a block read but leaves
    // no channel's setup.
    setup.clear();
    // An answer shorter than the block holds the codes of none of its channels.
    if (answer.size() < int(2 * count))
        return true;
    const QList<int> codes = codesOf(*block, answer.left(int(2 * count)));
    // Codes past the model's channel count are dropped.
    for (int i = 0; i < codes.size() && i < GetChannelCount(); ++i)
        setup.insert(quint32(i + 1), QByteArray::number(codes.at(i)));
    return true;
}

// Keeps the bytes of each answer that read a whole block, under its register, for codeToWrite to
// consult while restoring.
void CollectionMultiChannel::recallSetup(const ReadAnswers &answers)
{
    for (const auto &answer : answers) {
        uint reg = 0;
        uint count = 0;
        if (registerRead(answer.first, reg, count) && blockRead(Profile, reg, count) &&
            answer.second.size() >= int(2 * count))
            ReportedCodes.insert(reg, answer.second.left(int(2 * count)));
    }
}

bool CollectionMultiChannel::getConversion(QByteArray &bytes)
{
    return readCodes(Profile.functionBlock, bytes);
}

bool CollectionMultiChannel::setConversion(QList<Struct_Channel> channels)
{
    const CodeBlock &block = Profile.functionBlock;
    return writeCodes(block, channels, [this, &block](const Struct_Channel &channel) {
        return codeToWrite(block, channel.Number, channel.Range, GetTypeList(int(channel.Number)).value(0));
    });
}

bool CollectionMultiChannel::wireParameters(int index, QString &parameter1, QString &parameter2)
{
    // Each parameter takes its own read of the wiring block.
    const QList<const QStringList *> tables{&Profile.wireParameter1, &Profile.wireParameter2};
    QStringList texts;
    for (const QStringList *table : tables) {
        if (table->isEmpty()) {
            texts << QStringLiteral("NULL");
            continue;
        }
        QByteArray wires;
        if (!getWireBlock(wires))
            return false;
        const int code = codesOf(Profile.wireBlock, wires).value(index, -1);
        if (code < 0)
            return false;
        // A code past the table's end reads as its last entry; an empty table gives NULL without
        // any read.
        texts << table->value(code, table->last());
    }
    parameter1 = texts.at(0);
    parameter2 = texts.at(1);
    return true;
}
