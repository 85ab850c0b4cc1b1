#!/usr/bin/python3
"""Writes the small ONNX models the tests load in place of the real networks.

  salient.onnx     1x3x320x320 -> 1x1x320x320: blurred centre-surround contrast of brightness and colour
  faces2022.onnx   a face model in the 2022 output layout (loc, conf, iou) whose constant outputs
                   decode, at a 640 x 320 input, to two faces (12.8 and 25.6 pixels wide)
  faces-short.onnx the same layout with outputs for 1000 priors only (too few for a 640 x 320 input)
  flat.onnx        1x3x320x320 -> 3 values (a one-dimensional output)

Usage: make-test-models.py OUTPUT_FOLDER
"""
import math
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper


def save(graph, path):
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 11)])
    model.ir_version = 6
    onnx.checker.check_model(model)
    onnx.save(model, path)


def mean_pool(nodes, name, source, kernel):
    """Mean of the kernel x kernel window inside the picture, however the pool counts its padding."""
    pad = kernel // 2
    for suffix, what in (("_sum", source), ("_area", "ones")):
        nodes.append(helper.make_node("AveragePool", [what], [name + suffix], kernel_shape=[kernel, kernel],
                                      pads=[pad, pad, pad, pad], strides=[1, 1]))
    nodes.append(helper.make_node("Div", [name + "_sum", name + "_area"], [name]))


def salient(path):
    # The input arrives normalised per channel ((v - mean) / std). A 1x1 convolution gives back the
    # 0..1 colour as three opponent planes: luminance, red against green, blue against yellow.
    mean = np.array([0.485, 0.456, 0.406], np.float32)
    std = np.array([0.229, 0.224, 0.225], np.float32)
    opponents = np.array([[0.2126, 0.7152, 0.0722],
                          [1.0, -1.0, 0.0],
                          [-0.5, -0.5, 1.0]], np.float32)
    weights = (opponents * std).reshape(3, 3, 1, 1).astype(np.float32)
    bias = (opponents @ mean).astype(np.float32)
    # How much each plane's contrast counts: colour more than brightness.
    mix = np.array([0.4, 2.0, 0.5], np.float32).reshape(1, 3, 1, 1)
    nodes = [
        helper.make_node("Conv", ["input", "w", "b"], ["planes"], kernel_shape=[1, 1]),
        helper.make_node("Mul", ["planes", "zero"], ["nothing"]),
        helper.make_node("Add", ["nothing", "one"], ["ones"]),
    ]
    mean_pool(nodes, "centre", "planes", 9)
    # The surround is the whole picture: its mean found at 40 x 40 and spread back to 320 x 320.
    nodes.append(helper.make_node("AveragePool", ["planes"], ["small"], kernel_shape=[8, 8], strides=[8, 8]))
    nodes.append(helper.make_node("Mul", ["small", "zero"], ["small_nothing"]))
    nodes.append(helper.make_node("Add", ["small_nothing", "one"], ["small_ones"]))
    for suffix, what in (("_sum", "small"), ("_area", "small_ones")):
        nodes.append(helper.make_node("AveragePool", [what], ["whole" + suffix], kernel_shape=[79, 79],
                                      pads=[39, 39, 39, 39], strides=[1, 1]))
    nodes.append(helper.make_node("Div", ["whole_sum", "whole_area"], ["whole"]))
    nodes.append(helper.make_node("Resize", ["whole", "roi", "scales"], ["surround"], mode="nearest"))
    nodes += [
        helper.make_node("Sub", ["centre", "surround"], ["difference"]),
        helper.make_node("Abs", ["difference"], ["absolute"]),
        helper.make_node("Conv", ["absolute", "mix"], ["summed"], kernel_shape=[1, 1]),
        # Rounding noise of a flat picture stays exactly zero, so its map is constant.
        helper.make_node("Sub", ["summed", "floor"], ["lifted"]),
        helper.make_node("Relu", ["lifted"], ["contrast"]),
    ]
    nodes.append(helper.make_node("Mul", ["contrast", "zero"], ["nothing1"]))
    nodes.append(helper.make_node("Add", ["nothing1", "one"], ["ones1"]))
    for suffix, what in (("_sum", "contrast"), ("_area", "ones1")):
        nodes.append(helper.make_node("AveragePool", [what], ["output" + suffix], kernel_shape=[15, 15],
                                      pads=[7, 7, 7, 7], strides=[1, 1]))
    nodes.append(helper.make_node("Div", ["output_sum", "output_area"], ["output"]))
    graph = helper.make_graph(
        nodes, "salient",
        [helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, 3, 320, 320])],
        [helper.make_tensor_value_info("output", TensorProto.FLOAT, [1, 1, 320, 320])],
        [numpy_helper.from_array(weights, "w"), numpy_helper.from_array(bias, "b"),
         numpy_helper.from_array(mix, "mix"),
         numpy_helper.from_array(np.zeros([0], np.float32), "roi"),
         numpy_helper.from_array(np.array([1, 1, 8, 8], np.float32), "scales"),
         numpy_helper.from_array(np.zeros([1, 1, 1, 1], np.float32), "zero"),
         numpy_helper.from_array(np.ones([1, 1, 1, 1], np.float32), "one"),
         numpy_helper.from_array(np.full([1, 1, 1, 1], 0.02, np.float32), "floor")])
    save(graph, path)


def constant_head(name, values, nodes, initialisers):
    """values (rows x cols) as the output of a zero-weight 1x1 convolution of the pooled input."""
    rows, cols = values.shape
    count = rows * cols
    initialisers.append(numpy_helper.from_array(np.zeros([count, 3, 1, 1], np.float32), name + "_w"))
    initialisers.append(numpy_helper.from_array(values.reshape(-1).astype(np.float32), name + "_b"))
    initialisers.append(numpy_helper.from_array(np.array([rows, cols], np.int64), name + "_shape"))
    nodes.append(helper.make_node("Conv", ["pooled", name + "_w", name + "_b"], [name + "_c"], kernel_shape=[1, 1]))
    nodes.append(helper.make_node("Reshape", [name + "_c", name + "_shape"], [name]))


def faces2022(path, priors=80 * 80 * 3 + 40 * 40 * 2 + 20 * 20 * 2 + 10 * 10 * 3):
    # By default enough priors for any input up to 640 x 640; fewer make outputs the detector would
    # read past.
    loc = np.zeros([priors, 14], np.float32)
    conf = np.zeros([priors, 2], np.float32)
    conf[:, 0] = 1.0
    iou = np.zeros([priors, 1], np.float32)
    # At a 640 x 320 input the first feature map (stride 8) is 80 x 40 with sizes 10, 16, 24.
    for column, row, slot, size, width, height in ((10, 10, 0, 10.0, 12.8, 12.8), (50, 20, 2, 24.0, 25.6, 30.72)):
        index = (row * 80 + column) * 3 + slot
        if index >= priors:
            continue
        index = (row * 80 + column) * 3 + slot
        loc[index, 2] = 10.0 * math.log(width / size)    # width uses the first variance (0.1)
        loc[index, 3] = 5.0 * math.log(height / size)    # height the second (0.2)
        conf[index] = [0.05, 0.95]
        iou[index] = 1.0
    nodes = [helper.make_node("GlobalAveragePool", ["input"], ["pooled"])]
    initialisers = []
    constant_head("loc", loc, nodes, initialisers)
    constant_head("conf", conf, nodes, initialisers)
    constant_head("iou", iou, nodes, initialisers)
    graph = helper.make_graph(
        nodes, "faces2022",
        [helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, 3, 320, 640])],
        [helper.make_tensor_value_info("loc", TensorProto.FLOAT, [priors, 14]),
         helper.make_tensor_value_info("conf", TensorProto.FLOAT, [priors, 2]),
         helper.make_tensor_value_info("iou", TensorProto.FLOAT, [priors, 1])],
        initialisers)
    save(graph, path)


def flat(path):
    nodes = [
        helper.make_node("GlobalAveragePool", ["input"], ["pooled"]),
        helper.make_node("Reshape", ["pooled", "shape"], ["output"]),
    ]
    graph = helper.make_graph(
        nodes, "flat",
        [helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, 3, 320, 320])],
        [helper.make_tensor_value_info("output", TensorProto.FLOAT, [3])],
        [numpy_helper.from_array(np.array([3], np.int64), "shape")])
    save(graph, path)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    salient(os.path.join(folder, "salient.onnx"))
    faces2022(os.path.join(folder, "faces2022.onnx"))
    faces2022(os.path.join(folder, "faces-short.onnx"), 1000)
    flat(os.path.join(folder, "flat.onnx"))


if __name__ == "__main__":
    main()
