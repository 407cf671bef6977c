// A second HTTPS server for the upload benchmark, on Node's own http2 and https modules with their
// default settings: Drive's resumable upload as the benchmark's server speaks it. Bodies are
// dropped as they arrive.
//
//   node upload-server.mjs <certificate.pem> <key.pem>
// Listens on two ports of 127.0.0.1, one for HTTP/1.1 and one for HTTP/2, prints them on one line
// ("<http1> <http2>"), then serves until its standard input closes.
import http2 from 'node:http2';
import https from 'node:https';
import fs from 'node:fs';

const [certificate, key] = process.argv.slice(2);
const tls = {cert: fs.readFileSync(certificate), key: fs.readFileSync(key)};

function serve(request, response) {
    const url = new URL(request.url, 'https://' + (request.headers[':authority'] || request.headers.host));
    if (url.pathname !== '/upload/drive/v3/files') {
        response.writeHead(404, {'content-length': '9'});
        response.end('not found');
        return;
    }
    request.on('data', () => {});
    request.on('end', () => {
        if (request.method === 'POST') {
            response.writeHead(200, {location: url.origin + url.pathname + url.search + '&upload_id=1',
                                     'content-length': '0'});
            response.end();
            return;
        }
        const range = /bytes (\d+)-(\d+)\/(\d+)/.exec(request.headers['content-range'] || '');
        if (range && Number(range[2]) + 1 < Number(range[3])) {
            response.writeHead(308, {range: 'bytes=0-' + range[2], 'content-length': '0'});
            response.end();
            return;
        }
        const body = '{"id":"uploaded","name":"upload.bin","webViewLink":"https://drive.google.com/file/d/uploaded"}';
        response.writeHead(200, {'content-type': 'application/json; charset=UTF-8',
                                 'content-length': String(Buffer.byteLength(body))});
        response.end(body);
    });
}

const http1 = https.createServer(tls, serve);
const h2 = http2.createSecureServer(tls, serve);
http1.listen(0, '127.0.0.1', () => {
    h2.listen(0, '127.0.0.1', () => {
        process.stdout.write(http1.address().port + ' ' + h2.address().port + '\n');
    });
});
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
