/*
 * Echoes each complete line back unchanged.
 */
#include "SimProtocol.h"

QList<SimExchange> LineEchoProtocol::take(QByteArray &input)
{
    QList<SimExchange> exchanges;
    int end;
    while ((end = input.indexOf('\n')) >= 0) {
        // The line keeps its line feed; bytes after the last line feed stay in input for the next
        // call.
        const QByteArray line = input.left(end + 1);
        input.remove(0, end + 1);
        exchanges.append({line, line});
    }
    return exchanges;
}
