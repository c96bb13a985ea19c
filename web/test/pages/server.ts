import { createHash, randomBytes } from "node:crypto";
import { once } from "node:events";
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { extname } from "node:path";

const DIST = new URL("../../dist", import.meta.url).href;

const CONTENT_TYPES: Record<string, string> = {
  ".html": "text/html",
  ".css": "text/css",
  ".js": "text/javascript",
  ".ico": "image/vnd.microsoft.icon",
};

/** Admits the document's inline scripts by hash and its styles by nonce, as the shell does. */
function underPolicy(document: string) {
  const nonce = randomBytes(8).readBigUInt64BE();
  const hashes = [...document.matchAll(/<script>(.*?)<\/script>/gs)].map(
    ([, script]) => `'sha256-${createHash("sha256").update(script).digest("base64")}'`,
  );
  return {
    body: document.replaceAll("<style>", `<style nonce="${nonce}">`),
    policy: [
      "default-src 'self'",
      `script-src 'self' ${hashes.join(" ")}`,
      `style-src 'self' 'unsafe-inline' 'nonce-${nonce}'`,
      "img-src 'self' data: asset: http://asset.localhost",
    ].join("; "),
  };
}

/** Serves the built page on a free loopback port. */
export async function servePage() {
  const server = createServer(async (request, response) => {
    const path = new URL(request.url!, "http://localhost").pathname;
    const file = await readFile(new URL(DIST + path)).catch(() => undefined);
    if (!file) return response.writeHead(404).end();

    response.setHeader("Content-Type", CONTENT_TYPES[extname(path)]);
    if (extname(path) !== ".html") return response.end(file);
    const { body, policy } = underPolicy(file.toString());
    response.setHeader("Content-Security-Policy", policy).end(body);
  });
  await once(server.listen(0, "127.0.0.1"), "listening");
  const { port } = server.address() as AddressInfo;
  return { url: `http://127.0.0.1:${port}/index.html`, close: () => void server.close() };
}
