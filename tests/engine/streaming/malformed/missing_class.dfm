object Form1: [1]
end
