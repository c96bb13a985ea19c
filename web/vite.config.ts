import { fileURLToPath } from "node:url";
import { svelte } from "@sveltejs/vite-plugin-svelte";
import tailwindcss from "@tailwindcss/vite";
import { defineConfig } from "vitest/config";

export default defineConfig({
  plugins: [tailwindcss(), svelte()],
  resolve: { alias: { $lib: fileURLToPath(new URL("src/lib", import.meta.url)) } },
  server: { port: 5174, strictPort: true },
  build: {
    target: "safari17",
    modulePreload: false,
    rollupOptions: {
      // The files are embedded in the program and never cached, so their names stay fixed.
      output: {
        entryFileNames: "assets/index-CSQBLexA.js",
        chunkFileNames: "assets/[name]-C14UeX5E.js",
        assetFileNames: "assets/index-2xy7bW3v[extname]",
      },
    },
  },
  test: {
    restoreMocks: true,
    unstubGlobals: true,
    testTimeout: 120_000,
    hookTimeout: 120_000,
    expect: { poll: { timeout: 60_000 } },
    projects: [
      {
        extends: true,
        resolve: { conditions: ["browser"] },
        test: { name: "unit", environment: "jsdom", include: ["test/unit/**/*.test.ts"] },
      },
      {
        extends: true,
        test: { name: "pages", include: ["test/pages/**/*.test.ts"], fileParallelism: false },
      },
    ],
  },
});
